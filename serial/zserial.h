// Serial link (zlink): one COM port through its 8250 or 16550 UART, with interrupt-driven receive
// and transmit queues, and the Hayes modem commands on top of it.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime.h"

// Settings, filled by the program (-1: the module decides) or by the module.
extern uint32_t zlinkbaud;  // 9600, 14400 (run at 19200), 19200, 38400, 57600 or 115200
extern int16_t zlinkport;   // COM port 1-4
extern int16_t zlinkirq;    // IRQ 0-7; -1 takes it from the port tables
extern int16_t zlinkbase;   // UART I/O base; -1 takes it from the port tables
extern int16_t zlinkvector; // a free software interrupt vector; -1 searches, 67h for none found
extern int16_t zlinkfifo;   // set by zopenport: 1 with a working 16550 FIFO
// The line status register as read on the last line-status interrupt (-1 before any); written
// at interrupt time.
extern std::atomic<int16_t> zlinkstatus;

// A byte queue: the handler fills zinbound and drains zoutbound, the program the other way.
// head is where the next byte goes, tail where the next is taken, count how many are held. The
// program changes them with interrupts disabled; they are atomic so that it may also read count
// at any time.
constexpr int zlinkqueuesize = 4096;
struct zlinkqueue {
    std::atomic<int16_t> head{0};
    std::atomic<int16_t> tail{0};
    std::atomic<int16_t> count{0};
    uint8_t ring[zlinkqueuesize];
};
extern zlinkqueue zinbound;
extern zlinkqueue zoutbound;

void zguessport();      // fills zlinkirq and zlinkbase where they are -1
void zfindvector();     // when zlinkvector is -1: the first free vector of 60h-66h, else 67h
void zopenport();       // 8N1 at zlinkbaud, FIFO test, handler on zlinkirq + 8, interrupts on
void zcloseport();      // interrupts off, DTR and RTS down, IRQ masked, old handler back
int32_t zreceivebyte(); // the oldest received byte, or -1 when none is waiting
// Queues n bytes (at most 4096) and starts the transmitter when it is idle; when they do not fit,
// the bytes still unsent are dropped first.
void zsendbytes(const uint8_t *data, uint32_t n);
void zqueueblock(const uint8_t *data, uint32_t n); // appends without a room check
void zqueuebyte(uint8_t b);                        // appends without starting the transmitter
void zpushoutbound();             // hands one queued byte to the transmit holding register
void zclearinbound();             // empties the receive queue
void zclearoutbound();            // empties the transmit queue
uint32_t zreallinear(uint32_t p); // real-mode segment:offset (high:low word) to linear
void zuartservice();              // the interrupt handler for an 8250
void zfifoservice();              // the interrupt handler for a 16550 with its FIFO on

// Modem commands, over the open port. Every wait lasts until its reply line arrives or Esc is
// pressed (read through the BIOS keyboard, so not while the keyboard handler is installed).
extern char zlinkinit[257];             // sent before dialling or answering; empty: none
extern char zlinkhangup[257];           // empty: "ATH0"
extern int16_t zlinkpulse;              // 1 dials with pulses (ATDP), 0 with tones (ATDT)
extern int16_t zlinkmodem;              // set to 1 by zplacecall and zpickup
void zsendcommand(const char *s);       // s and a carriage return, 20 ms per character
int32_t zawaitreply(const char *text);  // 1: a line starting with text came; 0: Esc
int32_t zprimemodem();                  // 1 at once without zlinkinit, else its "OK" wait
int32_t zplacecall(const char *number); // dials; 1 on "CONNECT", 0 on Esc
int32_t zpickup();                      // waits for "RING", answers; 1 on "CONNECT", 0 on Esc
void zdropline(); // DTR drop, "+++", the hang-up command; discards the replies
