// Input devices and timer: the keyboard handler, the timer ticker, the mouse and memory locks.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime.h"

// The globals below are written at interrupt time by the keyboard, timer and mouse handlers
// (which run on the machine's interrupt delivery thread) and read by the program without a lock.
// They are std::atomic of the documented width: the handlers store with relaxed order, and a
// program reads an entry with one plain load (zkeys[0x48] or zptrx.load()); no ordering between
// two of them is promised, as between two events.

// The keyboard handler: while installed it owns interrupt 9 and no key reaches the BIOS buffer.
extern std::atomic<int16_t> zkeys[128]; // by scan code 0-127: 1 while down, 0 after its release
extern std::atomic<int16_t> zkeyhits;   // keyboard interrupts taken while installed, wrapping
void zhookkeys();
// Puts the saved handler back, waits 100 ms and drains the BIOS key buffer.
void zunhookkeys();
void zkeyservice(); // the interrupt 9 handler

// The timer ticker: a callback from interrupt 8 at a chosen channel-0 reload (1-65536; 0 runs it
// once a video frame), the BIOS clock chained once per 65536 counts so it keeps its 18.2 Hz.
// Everything but zhooktimer does nothing while not installed.
using ztickcallback = void (*)();
void zhooktimer();
void zunhooktimer();
void zsettickrate(int32_t rate);
void zattachtick(ztickcallback callback, int32_t rate);
void zdetachtick();
void zidletick();
int32_t zmeasureframe(); // one video frame in timer input counts; 17045 when it cannot tell
void zarmcounter2();     // channel 2 counting down from 65536
int32_t zreadcounter2(); // counts elapsed on channel 2 since zarmcounter2
void ztickservice();     // the interrupt 8 handler

// The mouse through the int 33h driver, on the 320x200 scale (driver x halved). The event handler
// refreshes the three pointer globals at interrupt time.
extern std::atomic<int16_t> zptrbuttons; // bit 0 left, bit 1 right, bit 2 middle (bits 0-3 kept)
extern std::atomic<int16_t> zptrx;
extern std::atomic<int16_t> zptry;
extern uint16_t zarrowshape[32]; // the default cursor: 16 screen-mask words, 16 cursor-mask words
// 0 without a driver, -1 when a memory lock fails, else the driver's button count.
int16_t zstartmouse();
void zstopmouse();
void zrevealpointer();
void zconcealpointer();
void zawaitrelease(); // returns once zptrbuttons is 0
void zlimitpointer(int x1, int y1, int x2, int y2);
void zplacepointer(int x, int y);
void zshapepointer(int hotx, int hoty, const uint16_t *masks);
void zsetmickeyratio(int h, int v);
void zsetfastthreshold(int t);
void zhookmouseevents();
void zonmouseevent(cpu_registers &regs); // the driver's event handler: BX buttons, CX x, DX y
void zonmouseeventend();                 // marks the end of the handler's code for the lock

// DPMI lock of a linear region (int 31h, 0600h): 1 when locked, 0 when refused. Addresses are
// host pointers here, so the address is pointer wide.
int16_t zpinmemory(uintptr_t address, uint32_t size);
