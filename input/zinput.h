// Input devices and timer: the keyboard handler, the timer ticker, the mouse, memory locks and
// game-port joysticks.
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

// Game-port joysticks (zbkjoy).

// One stick's state, owned by the program: nine int16 fields in this order.
struct stickstate {
    int16_t posx; // raw count minus centrex, or scaled to -outrange..outrange
    int16_t posy;
    int16_t centrex; // raw counts of the stick at rest
    int16_t centrey;
    int16_t spanx; // counts of a full deflection to one side
    int16_t spany;
    int16_t stickno;    // 0 stick A, any other value stick B, -1 disabled
    int16_t buttonbits; // the port's four buttons, 1 = pressed: bits 0-1 stick A's, 2-3 stick B's
    int16_t outrange;   // 0: positions are raw counts minus the centre; else the scale's limit
};
static_assert(sizeof(stickstate) == 18);

// Bit 0 set when stick A answers on the game port, bit 1 when stick B does.
int16_t zprobesticks();
// Reads the stick's buttons and position into s: 1; 0 for a disabled stick (s is untouched).
int16_t zsamplestick(stickstate *s);
// Prepares s for stick n with the present position as its rest point; outrange becomes 50.
void zstartstick(stickstate *s, int n);
// Finds the spans while the user swirls the stick: 1 when ended by a button, 0 when ended by a
// key (which it reads) or for a disabled stick. Leaves outrange at 0.
int16_t zcalibratestick(stickstate *s);
