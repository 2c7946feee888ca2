// Display pacing. The program's thread may begin one picture on the screen per display frame. What
// counts is where the program writes, never how long the host takes to let a write through, so
// the pace is the same whatever a fault, a system call or a wake-up costs on the host.
//
// The window at A0000h is write-protected but for a few pages around the program's last write, so
// a write elsewhere faults and the fault handler (on the writing thread) sees where it lands:
// - A picture begins with a write, its anchor. A write near the anchor (within near_lines of its
//   line and near_bytes of its column) after the picture moved away from it starts the next
//   picture: a loop that copies a window, flushes the boxes around its moving objects or pastes
//   several windows comes back to where it began one picture after another, while windows side by
//   side or one under another (other columns, other lines) belong to one picture.
// - Such a write goes through alone, single-stepped, and the bytes around it are compared after
//   it. Made by the store instruction that wrote the anchor, it begins the next picture (the
//   loop's next pass). Another store that changed nothing (a copy that writes its first bytes
//   again last) or one just behind the anchor (that last store when the copy's bytes are
//   unaligned: below the anchor, or above it when the copy runs backward) belongs to the picture,
//   unless it changes bytes the picture already wrote there (the next pass, copied another way).
//   Any other store that changed something is taken back, the next picture begins, and the store
//   is made again: so video memory holds the whole picture before at that moment, in whatever
//   order the program's copy writes its bytes.
// - A host's library copies a long run forward or backward (it picks the direction by how the
//   two addresses lie), so a picture may run up or down from its anchor, and the copy of a window
//   under the first may reach the anchor's lines. A write that runs on into a page from the open
//   page before or after it is such a copy going on, not the next picture coming back. Once the
//   picture left the anchor's page, the page opens only for a run of writes there: a copy's lone
//   first or last stores go through stepped, so that the page stays closed for the return.
// - The next picture waits for the next display frame to begin in, unless the program read the
//   retrace status since the picture before began (it paces itself and may draw a frame in pieces
//   between its waits). The frames are counted on the machine's clock toward an absolute deadline:
//   a picture the host ran late begins at once, until the pictures have caught up with the frames
//   or are more than catch_up_frames behind (the rest of the lateness is then given up).
// - A picture that opens more than budget_screens screenfuls of pages never came back to its anchor
//   (it moved too far, or the program draws no whole pictures, scattered dots for instance): the
//   next picture begins, anchored where that one wrote lowest in video memory.
// Each fault opens the page written, the one before it (a copy may step back into it) and the next
// ones (an eighth of a screenful, so that a picture costs a dozen faults in any mode), except the
// pages beside the anchor, which stay closed once the picture left them so that the next
// picture's first write faults. Open pages close half a display frame after they opened, for a
// loop that never leaves them. A loop that shows nothing and calls nothing is put to sleep by the
// watcher of quiet loops (quiet_loops.cpp), so that it neither burns a host core nor runs away.
//
// Writes at interrupt time (the mouse cursor), from other threads, or with interrupts disabled
// never wait, so no interrupt is held back by a pause. The handlers otherwise make only
// async-signal-safe calls (mprotect, clock_gettime, clock_nanosleep, timer_settime,
// timer_gettime). The one exception is the display's frame capture when a picture begins: it takes
// the device lock, which is safe here because the fault is the program's own store to video
// memory, so the thread is never stopped inside the lock or the allocator.
#include "screen_pacer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <ucontext.h>
#include <unistd.h>

#include "bus.h"
#include "clock.h"
#include "cpu_lock.h"
#include "devices/vga.h"
#include "poll_wait.h"
#include "runtime.h"
#include "thread_timer.h"
#include "video.h"

namespace virtual_pc {
namespace {

constexpr uint64_t page_bytes = 4096;
constexpr int window_pages = int(window_size / page_bytes);
static_assert(window_pages <= 16, "the open pages are kept as a 16-bit mask");
// How far from the anchor a write still comes back to it: less than the 128 pixels between two
// windows side by side (and the lines between two windows one under another), more than a box
// drawn around a moving object moves in a frame.
constexpr uint64_t near_bytes = 64;
constexpr uint64_t near_lines = 8;
// Frames a late program may make up by beginning pictures at once.
constexpr uint64_t catch_up_frames = 3;
// A picture that opens this many screenfuls of pages without coming back to its anchor ends.
constexpr uint64_t budget_screens = 4;
// The bytes kept on each side of a single-stepped write: no store is longer.
constexpr ptrdiff_t step_reach = 64;
// Stepped writes near the anchor that changed nothing, after which the next one begins the next
// picture without a step (nothing visible has changed yet, so the picture before is still whole).
constexpr int most_unchanged_steps = 4;
// Writes in a row on the anchor's page, after the picture left it, that go through stepped before
// the page opens for them: more than a copy's first or last stores.
constexpr int most_steps_through = 4;
// The trap flag: the CPU stops after the next instruction.
constexpr greg_t trap_flag = 0x100;

struct picture_state {
    uint64_t anchor = 0;       // where in video memory the picture's first write went
    greg_t instruction = 0;    // and the instruction that made it
    uint64_t lowest = 0;       // the lowest place its write faults went to (none: UINT64_MAX)
    uint64_t pages_opened = 0; // pages its faults made writable
    bool moved_on = false;     // one of its writes left the anchor's pages
    bool runs_down = false;    // and that write went below the anchor (a copy made backward)
    int unchanged_steps = 0;   // single-stepped writes near the anchor that changed nothing
    uint64_t status_reads = 0; // the card's input status reads when it began
    // The bytes within step_reach of the anchor that it and the picture's stepped writes went to
    // (where each faulted, and what each changed): a write there again is the next picture's.
    std::bitset<2 * step_reach> written_near;
};

struct stepped_write {
    bool on = false;
    bool may_begin = false;   // it may begin the next picture (else it only goes through)
    uint64_t place = 0;       // where in video memory it faulted
    int page = 0;             // and in which page of the window
    uint16_t pages = 0;       // the pages opened for it
    uint8_t *start = nullptr; // the bytes kept around it
    uint64_t start_place = 0; // and where in video memory they lie
    size_t length = 0;
    uint8_t before[2 * step_reach] = {};
};

struct pacer_state {
    std::atomic<bool> active{false};
    uint8_t *window = nullptr;
    pid_t program_thread = 0;
    timer_t close_timer{};
    struct sigaction previous_segv {};
    // Kept by the handlers on the program's thread only.
    bool pictures_begun = false;
    picture_state picture;
    uint64_t next_frame = 0;   // the display frame the next picture may begin in
    uint16_t open_pages = 0;   // a bit for each writable page of the window
    bool closed_since = false; // the close timer closed the window since the last fault
    stepped_write step;
    int steps_through = 0; // writes on the anchor's page in a row that went through stepped
    struct {
        greg_t instruction = 0;
        uint64_t place = 0;
        bool stepped_through = false; // it went through stepped, on the anchor's page
    } last_fault;                     // the instruction and place of the last fault
};
pacer_state pacer;

std::atomic<int64_t> added_fault_ns{0};
std::atomic<void (*)(uint64_t)> picture_watcher{nullptr};

void sleep_until_count(uint64_t count) {
    const auto host = host_time_of(count).time_since_epoch();
    sleep_until_ns(std::chrono::duration_cast<std::chrono::nanoseconds>(host).count());
}

// What the mode's screen takes in video memory, in pages.
uint64_t screen_pages(const video_mode_layout &mode) {
    const uint64_t bytes = uint64_t(mode.width) * uint64_t(mode.height) * bytes_per_pixel(mode);
    return std::max<uint64_t>(1, (bytes + page_bytes - 1) / page_bytes);
}

// Pages a fault opens after the one written: an eighth of a screenful, so that a picture costs
// about a dozen faults in any mode.
int pages_ahead(const video_mode_layout &mode) {
    return int(std::clamp<uint64_t>(screen_pages(mode) / 8, 1, window_pages - 1));
}

// The logical line a place of video memory lies on, and its byte within it.
uint64_t line_bytes() {
    return std::max<uint64_t>(vga().line_bytes(), 1);
}
uint64_t line_of(uint64_t place) {
    return place / line_bytes();
}
uint64_t column_of(uint64_t place) {
    return place % line_bytes();
}

uint64_t distance(uint64_t a, uint64_t b) {
    return a > b ? a - b : b - a;
}

bool near_anchor(uint64_t place) {
    const uint64_t anchor = pacer.picture.anchor;
    return distance(line_of(place), line_of(anchor)) <= near_lines &&
           distance(column_of(place), column_of(anchor)) <= near_bytes;
}

// A place's bit in picture_state::written_near, or -1 for a place further from the anchor.
ptrdiff_t near_bit(uint64_t place) {
    const ptrdiff_t bit = ptrdiff_t(place - pacer.picture.anchor) + step_reach;
    return bit >= 0 && bit < 2 * step_reach ? bit : -1;
}
void mark_written(uint64_t place) {
    if (const ptrdiff_t bit = near_bit(place); bit >= 0)
        pacer.picture.written_near.set(size_t(bit));
}
bool written_before(uint64_t place) {
    const ptrdiff_t bit = near_bit(place);
    return bit >= 0 && pacer.picture.written_near.test(size_t(bit));
}

// On the page of video memory the anchor is on.
bool on_anchor_page(uint64_t place) {
    return place / page_bytes == pacer.picture.anchor / page_bytes;
}

// On a page of video memory with a line near the anchor's.
bool beside_anchor(uint64_t place) {
    const uint64_t anchor_line = line_of(pacer.picture.anchor);
    const uint64_t first = anchor_line > near_lines ? anchor_line - near_lines : 0;
    const uint64_t first_page = first * line_bytes() / page_bytes;
    const uint64_t last_page = ((anchor_line + near_lines + 1) * line_bytes() - 1) / page_bytes;
    const uint64_t page = place / page_bytes;
    return page >= first_page && page <= last_page;
}

// ---------------------------------------------------------------------------------------------
// The window's protection

void protect_window(bool writable) {
    mprotect(pacer.window, window_size, writable ? PROT_READ | PROT_WRITE : PROT_READ);
}

void protect_pages(int first, int count, bool writable) {
    mprotect(pacer.window + size_t(first) * page_bytes, size_t(count) * page_bytes,
             writable ? PROT_READ | PROT_WRITE : PROT_READ);
}

// For a single-stepped write: one more page writable, for as long as the step lasts.
void open_one_page(int page) {
    protect_pages(page, 1, true);
    pacer.step.pages |= uint16_t(1u << page);
}

void close_window() {
    protect_window(false);
    pacer.open_pages = 0;
}

void arm_close_timer() {
    arm_timer(pacer.close_timer, 1'000'000'000 / (2 * int64_t(vga().refresh_hz())));
}

// Makes the pages of `mask` writable and every other page read-only.
void open_only(uint16_t mask) {
    close_window();
    for (int first = 0; first < window_pages;) {
        if (!(mask & (1u << first))) {
            ++first;
            continue;
        }
        int end = first;
        while (end < window_pages && (mask & (1u << end))) ++end;
        protect_pages(first, end - first, true);
        first = end;
    }
    pacer.open_pages = mask;
    arm_close_timer();
}

uint16_t page_range(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, window_pages - 1);
    uint16_t mask = 0;
    for (int page = first; page <= last; ++page) mask |= uint16_t(1u << page);
    return mask;
}

// The pages a write to window page `page` (video memory place `place`) opens. Beside the anchor:
// its neighbours while the picture begins there, later (another part of the picture passes) the
// page alone. Elsewhere: the one before (a copy may step back into it) and the next ones, but
// none beside the anchor, so that the next picture's first write faults. A store that reaches
// into this page from the one before keeps that one open too.
uint16_t pages_to_open(int page, uint64_t place, int ahead, bool straddles) {
    const uint16_t before = straddles ? page_range(page - 1, page - 1) : 0;
    if (beside_anchor(place))
        return pacer.picture.moved_on ? uint16_t(page_range(page, page) | before)
                                      : page_range(page - 1, page + 1);
    const uint64_t window_start = place - uint64_t(page) * page_bytes;
    uint16_t anchor_pages = 0;
    for (int n = 0; n < window_pages; ++n)
        if (beside_anchor(window_start + uint64_t(n) * page_bytes))
            anchor_pages |= uint16_t(1u << n);
    return uint16_t((page_range(page - 1, page + ahead) & ~anchor_pages) | before);
}

// ---------------------------------------------------------------------------------------------
// Pictures

// The moment a picture begins: the picture before it, if the program draws whole pictures, is
// complete in video memory, and the program's next writes are the new picture's. `frame` is the
// display frame the picture begins in.
void begin_next_picture(uint64_t frame, uint64_t anchor) {
    // The display takes this frame's picture now, while it is still the whole one before.
    capture_frame_if_due();
    pacer.picture = {anchor, pacer.last_fault.instruction, UINT64_MAX, 0, false, false,
                     0,      vga().status_reads(),         {}};
    mark_written(anchor);
    pacer.pictures_begun = true;
    pacer.steps_through = 0;
    if (auto *watcher = picture_watcher.load(std::memory_order_relaxed)) watcher(frame);
}

// The program read the retrace status since the picture began: it waits for the retrace itself.
bool polls_the_retrace() {
    return vga().status_reads() != pacer.picture.status_reads;
}

// The program's thread may sleep here: it holds no lock an interrupt needs.
bool may_wait() {
    return !holds_cpu_lock && !running_handler;
}

// The next picture, anchored at `anchor`, waits for its display frame and begins.
void start_next_picture(uint64_t anchor) {
    uint64_t frame = vga().frame_at(now());
    if (!pacer.pictures_begun || !may_wait() || polls_the_retrace()) {
        pacer.next_frame = frame + 1;
    } else {
        if (pacer.next_frame + catch_up_frames < frame) pacer.next_frame = frame - catch_up_frames;
        if (pacer.next_frame > frame) {
            sleep_until_count(vga().frame_start(pacer.next_frame));
            frame = pacer.next_frame;
        }
        ++pacer.next_frame;
    }
    begin_next_picture(frame, anchor);
}

void spin_for_added_cost() {
    const int64_t cost = added_fault_ns.load(std::memory_order_relaxed);
    if (cost <= 0) return;
    const int64_t until = clock_ns(CLOCK_MONOTONIC) + cost;
    while (clock_ns(CLOCK_MONOTONIC) < until) {
    }
}

// A write that may begin the next picture goes through alone, single-stepped, with the bytes
// around it kept; finish_step decides after it (the file's opening comment tells how).
void step_write(int page, uint64_t place, uint8_t *address, bool may_begin) {
    stepped_write &step = pacer.step;
    step.may_begin = may_begin;
    step.start = std::max(address - step_reach, pacer.window);
    step.length = size_t(std::min(address + step_reach, pacer.window + window_size) - step.start);
    std::copy_n(step.start, step.length, step.before);
    step.place = place;
    step.start_place = place - uint64_t(address - step.start);
    step.page = page;
    step.pages = 0;
    step.on = true;
    open_one_page(page);
}

// The write goes through, opening pages around it.
void let_write_through(int page, uint64_t place, bool straddles) {
    picture_state &picture = pacer.picture;
    if (!beside_anchor(place) && !picture.moved_on) {
        picture.moved_on = true;
        picture.runs_down = place < picture.anchor;
    }
    picture.lowest = std::min(picture.lowest, place);
    const uint16_t opened = pages_to_open(page, place, pages_ahead(vga().mode()), straddles);
    picture.pages_opened += uint64_t(std::popcount(uint16_t(opened & ~pacer.open_pages)));
    open_only(opened);
    pacer.closed_since = false;
}

// A store that faults at the first byte of a page whose page before is open, or in the last
// bytes of one whose page after is open, is a copy running on into it, up or down (the next window
// of a picture, reaching the anchor's lines), not the next picture coming back.
bool runs_on_into(int page, uint64_t place) {
    const uint64_t offset = place % page_bytes;
    const auto is_open = [](int n) {
        return n >= 0 && n < window_pages && (pacer.open_pages & (1u << n));
    };
    return (offset == 0 && is_open(page - 1)) ||
           (offset >= page_bytes - uint64_t(step_reach) && is_open(page + 1));
}

// A write by the program's thread, by the instruction at `instruction`, faulted at `address` in
// the window. True when the write is to go through alone, single-stepped.
bool pace_program_write(uint8_t *address, greg_t instruction) {
    spin_for_added_cost();
    const int page = int(uint64_t(address - pacer.window) / page_bytes);
    const uint64_t place = uint64_t(vga().bank()) * window_size + uint64_t(address - pacer.window);
    const auto previous = pacer.last_fault;
    const bool just_after_previous =
        place > previous.place && place - previous.place <= uint64_t(step_reach);
    // The same store faulted just below, in the page before: it reaches across the boundary.
    const bool straddles = instruction == previous.instruction && just_after_previous;
    const bool goes_on = runs_on_into(page, place);
    // The store just after one that went through stepped on the anchor's page: the same copy
    // going on there (a row's second store).
    const bool copy_goes_on = goes_on || (previous.stepped_through && just_after_previous);
    pacer.last_fault = {instruction, place, false};
    if (pacer.step.on) { // the stepped store reaches into another closed page
        open_one_page(page);
        return true;
    }
    picture_state &picture = pacer.picture;
    // A loop that never leaves the pages beside the anchor shows its next picture by writing
    // there again after they closed; a picture that has only begun there writes on past it.
    const bool may_begin =
        near_anchor(place) && !copy_goes_on &&
        (picture.moved_on || (pacer.closed_since && place <= picture.anchor + near_bytes));
    if (!pacer.pictures_begun) {
        start_next_picture(place);
    } else if (may_begin && picture.unchanged_steps < most_unchanged_steps) {
        step_write(page, place, address, true);
        return true;
    } else if (may_begin) {
        start_next_picture(place); // the steps changed nothing: the picture is still whole
    } else if (picture.pages_opened >= budget_screens * screen_pages(vga().mode())) {
        start_next_picture(picture.lowest);
    } else if (picture.moved_on && !goes_on && on_anchor_page(place) &&
               pacer.steps_through < most_steps_through) {
        // The anchor's page opens again only for a run of writes there: a few stores (a copy's
        // first or last bytes, stored last) go through stepped, so that the page stays closed
        // for the next picture's first write.
        picture.lowest = std::min(picture.lowest, place);
        pacer.last_fault.stepped_through = true;
        ++pacer.steps_through;
        step_write(page, place, address, false);
        return true;
    }
    pacer.steps_through = 0;
    let_write_through(page, place, straddles);
    return false;
}

// The pages a single-stepped write opened close again, but for those open before it.
void shut_step_pages() {
    const uint16_t shut = uint16_t(pacer.step.pages & ~pacer.open_pages);
    for (int page = 0; page < window_pages; ++page)
        if (shut & (1u << page)) protect_pages(page, 1, false);
}

// The single-stepped write went through.
void finish_step() {
    stepped_write &step = pacer.step;
    step.on = false;
    if (!step.may_begin) return shut_step_pages();
    uint8_t after[2 * step_reach];
    std::copy_n(step.start, step.length, after);
    const auto changed = [&](size_t n) { return after[n] != step.before[n]; };
    // The instruction that began the picture came back and changed nothing there: the loop's
    // next pass, over a part of the screen that stays the same. It begins the next picture.
    const bool unchanged = std::equal(after, after + step.length, step.before);
    const bool same_instruction = pacer.last_fault.instruction == pacer.picture.instruction;
    if (unchanged && same_instruction) {
        start_next_picture(step.place);
        let_write_through(step.page, step.place, false);
        return;
    }
    // Another store just behind the anchor, below it or, in a picture that runs down, above it:
    // the last store of the copy that began there, which writes its first (or last) bytes last.
    // It belongs to this picture, unless it changes bytes again where the picture wrote (the
    // next pass, its copy made another way for a source that lies otherwise).
    const uint64_t anchor = pacer.picture.anchor;
    const uint64_t behind = pacer.picture.runs_down ? step.place - anchor : anchor - step.place;
    const bool ends_the_copy =
        !same_instruction && step.place != anchor && behind <= uint64_t(step_reach);
    bool writes_again = !unchanged && written_before(step.place);
    for (size_t n = 0; n < step.length; ++n)
        if (changed(n)) writes_again |= written_before(step.start_place + n);
    if (unchanged || (ends_the_copy && !writes_again)) {
        ++pacer.picture.unchanged_steps;
        mark_written(step.place);
        for (size_t n = 0; n < step.length; ++n)
            if (changed(n)) mark_written(step.start_place + n);
        return shut_step_pages();
    }
    // Only bytes the write changed differ, and their pages are writable.
    for (size_t n = 0; n < step.length; ++n)
        if (changed(n)) step.start[n] = step.before[n];
    start_next_picture(step.place);
    for (size_t n = 0; n < step.length; ++n)
        if (changed(n)) step.start[n] = after[n];
    let_write_through(step.page, step.place, false);
}

// ---------------------------------------------------------------------------------------------
// Signal handlers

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
        // The write reached the card: the watcher of quiet loops sees the program at work.
        const machine_call call;
        greg_t *registers = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
        if (pace_program_write(static_cast<uint8_t *>(info->si_addr), registers[REG_RIP]))
            registers[REG_EFL] |= trap_flag;
    }
    errno = saved_errno;
}

void on_trap(int signal_number, siginfo_t *, void *context) {
    if (!pacer.step.on) {
        signal(signal_number, SIG_DFL); // a trap of another kind
        raise(signal_number);
        return;
    }
    const int saved_errno = errno;
    const machine_call call;
    static_cast<ucontext_t *>(context)->uc_mcontext.gregs[REG_EFL] &= ~trap_flag;
    finish_step();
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
        close_window();
        pacer.closed_since = true;
    }
    errno = saved_errno;
}

bool install_handlers() {
    const int close_signal = SIGRTMIN + 3;
    struct sigaction fault {};
    fault.sa_sigaction = on_segv;
    fault.sa_flags = SA_SIGINFO;
    sigemptyset(&fault.sa_mask);
    sigaddset(&fault.sa_mask, close_signal); // the handlers never interleave
    struct sigaction trap = fault;
    trap.sa_sigaction = on_trap;
    return sigaction(SIGSEGV, &fault, &pacer.previous_segv) == 0 &&
           sigaction(SIGTRAP, &trap, nullptr) == 0 &&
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
    prctl(PR_SET_TIMERSLACK, 1UL); // pictures begin on time, not up to 50 microseconds late
    pacer.active.store(true);
    close_window();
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
    if (pacer.active.load()) close_window();
}

void add_screen_fault_cost(int64_t nanoseconds) {
    added_fault_ns.store(nanoseconds);
}

void watch_picture_starts(void (*watcher)(uint64_t frame)) {
    picture_watcher.store(watcher);
}

} // namespace virtual_pc
