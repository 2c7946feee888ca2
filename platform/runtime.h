// The run-time surface of the virtual PC: the one header the toolkit and the example programs
// use to reach the machine. Everything a DOS program would reach through its compiler's run-time
// library and the DOS extender is here: software interrupts with a register block, I/O ports,
// interrupt disable/enable, protected-mode interrupt vectors, linear addresses of the first
// megabyte, console key input, delays, the speaker and the text console behind printf/scanf.
//
// The machine boots itself on the first call of any routine here.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

// Register block of a software-interrupt call. The 32-bit registers are host-pointer wide so that
// a call which passes a flat pointer (ES:EDX, ES:EDI) can carry a host address; real-mode seg:off
// values and plain numbers use the low bits only. cflag is the carry flag after the call.
struct cpu_registers {
    uintptr_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
    uint32_t cflag = 0;
    uint16_t es = 0, cs = 0, ss = 0, ds = 0, fs = 0, gs = 0;
};

// Issues software interrupt `vector` (10h video BIOS, 16h keyboard BIOS, 21h DOS, 31h DPMI,
// 33h mouse) with the registers in `regs`; results come back in `regs`.
void call_interrupt(int vector, cpu_registers &regs);

// Selectors of the program's flat code and data segments, for the calls that ask for them.
uint16_t code_selector();
uint16_t data_selector();

// Host pointer of a linear address in the first megabyte (and the 64 KiB above it).
uint8_t *linear(uint32_t address);

// I/O ports. Reads of ports no device decodes give FFh; writes to them are ignored.
uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

// The CPU's interrupt flag. While interrupts are disabled no hardware interrupt handler runs;
// pending ones are delivered when they are enabled again. Inside a handler both are no-ops.
void interrupts_disable();
void interrupts_enable();

// A protected-mode interrupt vector: the handler's address and its code selector. A hardware
// interrupt handler does its own end-of-interrupt, like a real one.
using interrupt_handler = void (*)();
struct interrupt_vector {
    interrupt_handler handler = nullptr;
    uint16_t selector = 0;
};
interrupt_vector get_vector(int number);
void set_vector(int number, interrupt_vector vector);
// Calls a saved handler as an interrupt would (with interrupts disabled), e.g. to chain to the
// BIOS handler that was installed before.
void chain_interrupt(interrupt_vector vector);

// Console keyboard through the BIOS key buffer: getch waits for a key without echo and gives 0
// followed by the scan code for keys without a character; kbhit tells whether a key is waiting.
int getch();
int kbhit();

// Real milliseconds, whatever the timer chip is programmed to.
void delay(unsigned milliseconds);

// The PC speaker through timer channel 2.
void sound(unsigned hertz);
void nosound();

// rand() and srand() are the run-time's own fixed generator (defined in the platform library in
// place of the host C library's): unseeded, a program gets the same sequence on every run and
// machine. Its range is 0..32767.

// The text console: output at the BIOS cursor of the text screen (CR LF, scrolling), also copied
// to the host's standard output; input is read as typed lines from the console keyboard, echoed.
int console_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int console_vprintf(const char *format, va_list args);
int console_puts(const char *text);
int console_putchar(int c);
int console_scanf(const char *format, ...) __attribute__((format(scanf, 1, 2)));

// Conio-style text services on the same screen and cursor (row and column count from 1).
void console_clear();
void console_goto(int column, int row);
int console_column();
int console_row();
void console_text_colour(int colour);
int console_write(const char *text);

// DOS drives, directories and files, as a DOS compiler's run-time library offers them over
// int 21h. Drives count from 1 = A:. Names are DOS names: 8.3, matched without case, '\' or '/'
// between directories, an optional drive letter; relative names start at the current directory
// of the drive. No name leads out of its drive's host directory, through links neither; a name
// that starts with '/' starts at the drive's root, as one that starts with '\' does.
unsigned dos_get_drive();
// Makes `drive` current (a drive that does not exist is ignored); *drive_count gets the number
// of drive letters.
void dos_set_drive(unsigned drive, unsigned *drive_count);
// "C:\SUB" for the current drive; with a null buffer the text is allocated (size bytes, or as
// many as it needs when size is 0) and the caller frees it. Null when the drive cannot be read
// or the buffer is too small.
char *dos_getcwd(char *buffer, int size);
int dos_chdir(const char *path); // 0, or -1 when the directory does not exist
// The directory search's record: 21 bytes of DOS's own, then what was found.
struct [[gnu::packed]] dos_find_record {
    uint8_t reserved[21];
    uint8_t attribute; // 01h read-only, 10h directory, 20h archive
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13]; // upper-case 8.3 name
};
static_assert(sizeof(dos_find_record) == 43);
// Finds the first entry that matches the mask ("*.BLK", "SUB\\*.*"); `attributes` 10h also
// finds directories. 0 when found, else the DOS error (12h no more files).
unsigned dos_find_first(const char *mask, unsigned attributes, dos_find_record *record);
unsigned dos_find_next(dos_find_record *record);
// The critical-error hook: DOS calls the handler when a drive fails (an empty floppy drive)
// instead of printing its message; the failing call then fails. Null restores DOS's message.
using dos_critical_error_handler = int (*)(unsigned error, unsigned drive);
void dos_hook_critical_error(dos_critical_error_handler handler);
FILE *dos_fopen(const char *name, const char *mode);

// Programs and the toolkit write to the console and open files with the standard names, as on
// DOS, qualified (std::printf, std::fopen) or not. Code that must reach the host's own stdio
// defines ZBK_HOST_STDIO before including this header. Include other standard headers before
// this one.
#ifndef ZBK_HOST_STDIO
#define printf console_printf
#define vprintf console_vprintf
#define puts console_puts
#define putchar console_putchar
#define scanf console_scanf
#define fopen dos_fopen
// The names above stand for these in std:: too, as <cstdio> declares the C library's there.
namespace std {
using ::console_printf;
using ::console_putchar;
using ::console_puts;
using ::console_scanf;
using ::console_vprintf;
using ::dos_fopen;
} // namespace std
#endif
