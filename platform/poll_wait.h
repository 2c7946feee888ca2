// Cheap waiting for a program that polls: a poll (a port read, the BIOS key test, the mouse
// driver's status) that gives the program the same answer as its last poll of the same source,
// with nothing else done and nothing happened in between, sleeps until the answer can change
// (the device's next edge, an interrupt served, input from the host, a byte on the line, or at
// the latest the next display frame) and is read again. Time runs at real speed, so the program
// reads what it would have read had it spun; only the host's core is spared.
//
// A loop that polls nothing the machine sees (a variable that its own interrupt handler sets)
// gets a bounded share instead: when the program's thread has run for a while without calling
// the machine and without changing the video window, it sleeps until the next interrupt is served
// or for a short time.
#pragma once

#include <cstdint>

namespace virtual_pc {

// What a poll read, as far as a waiting program looks at it, and the clock count before which
// it cannot change unless a machine event changes it (UINT64_MAX: only an event changes it; 0:
// it may change at any read).
struct poll_answer {
    uint32_t value = 0;
    uint64_t steady_until = 0;
};

// Real-time mode at the display's pace: polls by the calling thread (the program's) may sleep
// from now on, and so may the thread itself in a loop that calls nothing. Neither the virtual
// clock nor a run at full speed or at a share of a core calls it.
void start_poll_waits();
// The watcher of loops that call nothing (quiet_loops.cpp), for the calling thread; started by
// start_poll_waits.
void start_quiet_watch();

// Something that may change a polled answer happened: an interrupt was served, the host gave
// input, a device moved on.
void note_machine_event();
// An interrupt handler ran: besides a polled answer, memory that a loop reads may have changed.
void note_interrupt_served();
// The program did something other than poll (a port write, a BIOS call, console text): its
// next poll is no repeat.
void note_program_activity();
// Polls made so far, so that a caller can tell whether a call polled.
uint64_t polls_made();

// Marks a call of the program into the machine (a port access, a software interrupt, console
// text) while it runs: the thread is not in a loop that calls nothing, and never sleeps inside.
class machine_call {
  public:
    machine_call();
    ~machine_call();
    machine_call(const machine_call &) = delete;
    machine_call &operator=(const machine_call &) = delete;
};

// Sources that are not ports (ports are their own number).
namespace poll_sources {
constexpr uint32_t key_test = 0x10000, mouse_status = 0x10001;
} // namespace poll_sources

// Sleeps while `answer` repeats the last poll of `source`; true when it slept (read again).
bool wait_while_repeated(uint32_t source, const poll_answer &answer);
// Keeps `answer` as the last poll of `source`.
void remember_poll(uint32_t source, const poll_answer &answer);

// The answer of a poll of `source`, read by `read` (giving a poll_answer); read a second time
// after a sleep.
template <typename read_type> poll_answer polled(uint32_t source, read_type read) {
    poll_answer answer = read();
    if (wait_while_repeated(source, answer)) answer = read();
    remember_poll(source, answer);
    return answer;
}

} // namespace virtual_pc
