// Display pacing. The program's thread may draw one picture on the screen per display frame.
// The window at A0000h is write-protected but for the three pages around the last write: a write
// elsewhere faults, and the fault handler (on the writing thread) decides:
// - the first write of a display frame starts that frame's picture;
// - a write that goes back (to the picture's start or before it, or to a page the picture wrote
//   already) after a pause is the next picture: it sleeps until the next display frame starts,
//   which then counts as its frame, unless the program polled the retrace meanwhile (it paces
//   itself, and may draw a frame in pieces between its waits);
// - any other write is the same picture going on: the next pages of a copy, the next bank of an
//   SVGA copy, another window further on, or a sprite's rectangle written right after another.
// Each fault opens the page written and its neighbours and closes the rest, so a copy that moves
// on through the window faults every other page and the start of the next picture always faults. A
// loop that only ever writes within two pages is caught by a timer that closes them a while after
// they opened. So an unpaced loop draws one picture per display frame whatever the host's speed or
// load; a loop paced by the retrace or the timer keeps its own rate (it draws once a frame anyway);
// time itself (timer, retrace, delays) runs on untouched. Writes at interrupt time (the mouse
// cursor), from other threads, or with interrupts disabled never wait, so no interrupt is held back
// by a pause.
//
// The handlers make only async-signal-safe calls (mprotect, clock_gettime, clock_nanosleep,
// timer_settime, timer_gettime) and take no lock.
#include "screen_pacer.h"

#include <atomic>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "bus.h"
#include "clock.h"
#include "cpu_lock.h"
#include "devices/vga.h"
#include "runtime.h"
#include "thread_timer.h"

namespace virtual_pc {
namespace {

constexpr size_t page_bytes = 4096;
constexpr int window_pages = int(window_size / page_bytes);
// Open pages close this long after they opened, for a loop that never leaves them.
constexpr int64_t open_pages_ns = 2'000'000;
// A write this soon after the handler last let one through is part of the same picture, while the
// picture is younger than flush_ns: one picture's pieces follow one another closely.
constexpr int64_t same_picture_ns = 15'000;
constexpr int64_t flush_ns = 200'000;

struct pacer_state {
    std::atomic<bool> active{false};
    uint8_t *window = nullptr;
    pid_t program_thread = 0;
    timer_t close_timer{};
    struct sigaction previous_segv {};
    // Kept by the handlers on the program's thread only.
    uint64_t frame = 0;         // the display frame of the current picture
    uint64_t first_write = 0;   // where in video memory that picture began
    int64_t let_through_ns = 0; // when the fault handler last returned
    int64_t started_ns = 0;     // when that picture began
    bool late = false;          // it began in the frame before, which the host ran it too late for
    uint64_t status_reads = 0;  // the card's input status reads when that picture began
    bool paces_itself = false;  // and whether there were any since the picture before
    std::bitset<video_memory_size / 4096> pages_written; // by that picture
};
pacer_state pacer;

// The display frame at clock count `count` and the count at which a frame starts.
uint64_t frame_at(uint64_t count, int refresh_hz) {
    return count * uint64_t(refresh_hz) / pit_input_hz;
}
uint64_t start_of_frame(uint64_t frame, int refresh_hz) {
    return (frame * pit_input_hz + uint64_t(refresh_hz) - 1) / uint64_t(refresh_hz);
}

void protect_window(bool writable) {
    mprotect(pacer.window, window_size, writable ? PROT_READ | PROT_WRITE : PROT_READ);
}

void arm_close_timer() {
    arm_timer(pacer.close_timer, open_pages_ns);
}

// Page `page` and its neighbours become writable (a copy that writes a row's end first steps
// back into the page before), every other page read-only; they count as written by the picture.
void open_pages_around(int page, uint64_t place) {
    const int first = page > 0 ? page - 1 : 0, last = page + 1 < window_pages ? page + 1 : page;
    protect_window(false);
    mprotect(pacer.window + size_t(first) * page_bytes, size_t(last - first + 1) * page_bytes,
             PROT_READ | PROT_WRITE);
    for (int n = first; n <= last; ++n)
        pacer.pages_written[place / page_bytes + size_t(n - page)] = true;
    arm_close_timer();
}

void sleep_until_count(uint64_t count) {
    const auto host = host_time_of(count).time_since_epoch();
    sleep_until_ns(std::chrono::duration_cast<std::chrono::nanoseconds>(host).count());
}

void start_picture(uint64_t frame, uint64_t place) {
    pacer.frame = frame;
    pacer.first_write = place;
    pacer.pages_written.reset();
    pacer.started_ns = clock_ns(CLOCK_MONOTONIC);
    const uint64_t status_reads = vga().status_reads();
    pacer.paces_itself = status_reads != pacer.status_reads;
    pacer.status_reads = status_reads;
}

// The program reads the retrace status between its pictures: it waits for the retrace itself, and
// may draw a frame in several pictures after its wait.
bool polls_the_retrace() {
    return pacer.paces_itself || vga().status_reads() != pacer.status_reads;
}

// A write by the program's thread faulted at `address` in the window.
void pace_program_write(const uint8_t *address) {
    const uint64_t offset = uint64_t(address - pacer.window);
    const uint64_t place = uint64_t(vga().bank()) * window_size + offset;
    const int refresh_hz = vga().refresh_hz();
    const uint64_t frame = frame_at(now(), refresh_hz);
    const int64_t now_ns = clock_ns(CLOCK_MONOTONIC);
    const bool after_a_pause =
        now_ns - pacer.let_through_ns >= same_picture_ns || now_ns - pacer.started_ns >= flush_ns;
    const bool goes_back = place <= pacer.first_write || pacer.pages_written[place / page_bytes];
    const bool next_picture = goes_back && after_a_pause;
    if (frame != pacer.frame) {
        // A picture that runs into the next frame (the host ran the loop late) goes on, and the
        // picture after it may still have this frame.
        pacer.late = !next_picture;
        if (next_picture) start_picture(frame, place);
        pacer.frame = frame;
    } else if (next_picture && (pacer.late || polls_the_retrace())) {
        pacer.late = false;
        start_picture(frame, place);
    } else if (next_picture && !holds_cpu_lock && !running_handler) {
        sleep_until_count(start_of_frame(frame + 1, refresh_hz));
        start_picture(frame_at(now(), refresh_hz), place);
    }
    open_pages_around(int(offset / page_bytes), place);
    pacer.let_through_ns = clock_ns(CLOCK_MONOTONIC);
}

bool in_window(const void *address) {
    const auto *byte = static_cast<const uint8_t *>(address);
    return byte >= pacer.window && byte < pacer.window + window_size;
}

void pass_to_previous_handler(int signal_number, siginfo_t *info, void *context) {
    const struct sigaction &previous = pacer.previous_segv;
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(signal_number, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal_number);
    } else {
        // The default action: the faulting write happens again and ends the program as a fault.
        signal(signal_number, SIG_DFL);
    }
}

void on_segv(int signal_number, siginfo_t *info, void *context) {
    const int saved_errno = errno;
    if (!pacer.active.load(std::memory_order_relaxed) || !in_window(info->si_addr)) {
        pass_to_previous_handler(signal_number, info, context);
    } else if (gettid() != pacer.program_thread) {
        protect_window(true); // interrupt time or another thread: never waits
        arm_close_timer();
    } else {
        pace_program_write(static_cast<const uint8_t *>(info->si_addr));
    }
    errno = saved_errno;
}

// A closing that was still on its way when the handler opened pages anew (its signal waited while
// the fault handler ran) is stale: the timer is armed again.
bool close_timer_armed() {
    itimerspec left{};
    timer_gettime(pacer.close_timer, &left);
    return left.it_value.tv_sec != 0 || left.it_value.tv_nsec != 0;
}

void on_close_timer(int) {
    const int saved_errno = errno;
    if (pacer.active.load(std::memory_order_relaxed) && !close_timer_armed()) {
        protect_window(false);
    }
    errno = saved_errno;
}

bool install_handlers() {
    const int close_signal = SIGRTMIN + 3;
    struct sigaction fault {};
    fault.sa_sigaction = on_segv;
    fault.sa_flags = SA_SIGINFO;
    sigemptyset(&fault.sa_mask);
    sigaddset(&fault.sa_mask, close_signal); // the two handlers never interleave
    return sigaction(SIGSEGV, &fault, &pacer.previous_segv) == 0 &&
           make_thread_timer(close_signal, on_close_timer, pacer.close_timer);
}

} // namespace

void start_screen_pacing() {
    if (pacer.active.load()) return;
    pacer.window = linear(window_address);
    pacer.program_thread = gettid();
    if (!install_handlers()) {
        std::perror("virtual PC: cannot pace the screen; running at full speed");
        return;
    }
    prctl(PR_SET_TIMERSLACK, 1UL); // bursts end on time, not up to 50 microseconds late
    pacer.active.store(true);
    protect_window(false);
}

void stop_screen_pacing() {
    if (!pacer.active.exchange(false)) return;
    timer_delete(pacer.close_timer);
    protect_window(true);
}

bool screen_pacing_active() {
    return pacer.active.load();
}

void screen_window_moved() {
    if (pacer.active.load()) protect_window(false);
}

} // namespace virtual_pc
