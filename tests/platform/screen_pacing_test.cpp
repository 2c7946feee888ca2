// Display pacing (ZBK_CPU_SPEED=paced, the default in a window or headless): an unpaced loop that
// draws a picture after another gets one picture per display frame, and each picture is whole
// where a picture begins, whichever way its copies run, whatever a write fault costs on the host
// (the tests make it cost more on purpose) and while every core is busy; a frame of several windows
// side by side is one picture; a loop paced by the retrace keeps every retrace; the timer and
// delays keep real time; a loop that shows nothing gets a bounded share of a core (the quiet-loop
// watcher); and a program that is ending is paced no more. Each test needs a machine of its own
// (ctest runs every test in a process of its own).
#include <gtest/gtest.h>

#include <immintrin.h>

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices/vga.h"
#include "machine.h"
#include "machine_parts.h"
#include "own_process.h"
#include "screen_pacer.h"
#include "thread_times.h"
#include "zbk.h"

extern char **environ;

namespace {

using namespace std::chrono_literals;
using steady = std::chrono::steady_clock;

void boot_paced() {
    setenv("ZBK_FRONTEND", "none", 1);
    setenv("ZBK_CPU_SPEED", "paced", 1);
    zstartvga(); // boots the machine; mode 13h scans 70 frames a second
}

class screen_pacing : public testing::Test {
  protected:
    void SetUp() override {
        SKIP_UNLESS_ALONE_IN_PROCESS();
        boot_paced();
    }
};

// The colour of picture n: never 0, so that the cleared screen is no picture.
uint8_t colour_of(int n) {
    return uint8_t(1 + n % 255);
}

// A picture loop: the rectangles a picture draws (the same each picture, or moving with n) in
// the mode it draws in, each of the picture's colour. They are pasted as blocks, as programs
// paste, or, where orders are given, each copied as one run in the order a host's library copy
// may store a long run (which it picks by the host and by how the two addresses lie to each
// other): rectangle i of picture n in orders[n % size][i]. A copied rectangle spans whole lines
// of mode 13h.
struct rectangle {
    int x, y, width, height;
};
// Forward: 128 bytes a pass from byte 32 on, its first 32 bytes last. Forward, first again: 128
// bytes a pass from byte 0 on, its first 32 bytes once more at the end. Backward: 128 bytes a pass
// from the end down, its last 32 bytes last.
enum class copy_order { forward, forward_first_again, backward };
struct picture_loop {
    const char *name;
    int mode;       // 0x13, or a VESA mode
    int refresh_hz; // the mode's display frames a second
    std::function<std::vector<rectangle>(int n)> rectangles;
    std::vector<std::vector<copy_order>> orders = {};
};

// Boxes around three objects that move a few pixels a picture and bounce, each box the union of
// where the object was and is, copied in the objects' order (as a 3D viewer flushes its work).
std::vector<rectangle> object_boxes(int n) {
    std::vector<rectangle> boxes;
    for (int object = 0; object < 3; ++object) {
        const int span_x = 320 - 60, span_y = 200 - 50, step = n * (2 + object);
        const int x = (step + 90 * object) % (2 * span_x),
                  y = (step / 2 + 40 * object) % (2 * span_y);
        const int bounce_x = x < span_x ? x : 2 * span_x - x;
        const int bounce_y = y < span_y ? y : 2 * span_y - y;
        boxes.push_back({bounce_x, bounce_y, 60, 50});
    }
    return boxes;
}

const picture_loop whole_screen{"whole_screen", 0x13, 70, [](int) {
                                    return std::vector<rectangle>{{0, 0, 320, 200}};
                                }};
const picture_loop four_windows{"four_windows", 0x13, 70, [](int) {
                                    return std::vector<rectangle>{{0, 0, 128, 96},
                                                                  {128, 0, 128, 96},
                                                                  {0, 100, 128, 96},
                                                                  {128, 100, 128, 96}};
                                }};
std::vector<rectangle> stacked(int) {
    return {{0, 0, 320, 96}, {0, 100, 320, 96}};
}
const picture_loop two_windows_stacked{"two_windows_stacked", 0x13, 70, stacked};
const picture_loop two_windows_copied_backward{"two_windows_copied_backward",
                                               0x13,
                                               70,
                                               stacked,
                                               {{copy_order::backward, copy_order::backward}}};
const picture_loop two_windows_copied_both_ways{"two_windows_copied_both_ways",
                                                0x13,
                                                70,
                                                stacked,
                                                {{copy_order::backward, copy_order::forward}}};
const picture_loop moving_boxes{"moving_boxes", 0x13, 70, object_boxes};
std::vector<rectangle> screen(int) {
    return {{0, 0, 320, 200}};
}
const picture_loop screen_copied_forward{
    "screen_copied_forward", 0x13, 70, screen, {{copy_order::forward}}};
// The screen copied two ways in turn, as a library copies two pictures whose sources lie otherwise.
const picture_loop screen_copied_two_ways{
    "screen_copied_two_ways",
    0x13,
    70,
    screen,
    {{copy_order::forward}, {copy_order::forward_first_again}}};
const picture_loop screen_copied_backward{
    "screen_copied_backward", 0x13, 70, screen, {{copy_order::backward}}};
const picture_loop vesa_screen{"vesa_640x480", 0x101, 60, [](int) {
                                   return std::vector<rectangle>{{0, 0, 640, 480}};
                               }};

// The loop whose pictures the watcher checks, and the last picture it finished drawing.
const picture_loop *watched_loop = nullptr;
std::atomic<int> pictures_drawn{0};
std::atomic<int> pictures_begun{0};
std::atomic<int> torn_pictures{0};

uint8_t shown_pixel(int x, int y) {
    const uint32_t line = virtual_pc::vga().line_bytes();
    uint8_t pixel = 0;
    virtual_pc::vga().read_video_memory(uint64_t(y) * line + uint64_t(x), 1, &pixel);
    return pixel;
}

// Every third place from `first` on, and the last: the pixels of a box's side the check reads.
std::vector<int> sample_places(int first, int count) {
    std::vector<int> places;
    for (int at = first; at < first + count - 1; at += 3) places.push_back(at);
    places.push_back(first + count - 1);
    return places;
}

// Where a picture begins, the one drawn last must stand whole in video memory.
void check_whole_picture(uint64_t) {
    pictures_begun.fetch_add(1, std::memory_order_relaxed);
    const int last = pictures_drawn.load(std::memory_order_relaxed);
    if (last == 0) return;
    for (const rectangle &box : watched_loop->rectangles(last))
        for (int y : sample_places(box.y, box.height))
            for (int x : sample_places(box.x, box.width))
                if (shown_pixel(x, y) != colour_of(last)) {
                    torn_pictures.fetch_add(1, std::memory_order_relaxed);
                    return;
                }
}

void set_mode(const picture_loop &loop) {
    if (loop.mode != 0x13) {
        ASSERT_EQ(zsetvesamode(loop.mode), 1);
    }
}

// 32 bytes at `at`, by stores of their own where the copy calls it; the empty asm keeps the
// copy's loops loops of stores (the compiler would otherwise call the library's copy, whose order
// is the host's).
[[gnu::always_inline]] inline void store_32(uint8_t *to, const uint8_t *from, size_t at) {
    for (size_t half = at; half < at + 32; half += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + half),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + half)));
    asm volatile("" ::: "memory");
}

// Runs of n bytes (a multiple of 32, at least 288) copied in each of the copy orders, each by
// stores of its own, as a library's copy takes another path for a source that lies otherwise.
[[gnu::noinline]] void copy_forward(uint8_t *to, const uint8_t *from, size_t n) {
    size_t at = 32;
    for (; at + 256 <= n; at += 128)
        for (size_t store = at; store < at + 128; store += 32) store_32(to, from, store);
    for (; at < n; at += 32) store_32(to, from, at);
    std::memcpy(to, from, 32);
}
[[gnu::noinline]] void copy_forward_first_again(uint8_t *to, const uint8_t *from, size_t n) {
    size_t at = 0;
    for (; at + 256 <= n; at += 128)
        for (size_t store = at; store < at + 128; store += 32) store_32(to, from, store);
    for (; at < n; at += 32) store_32(to, from, at);
    store_32(to, from, 0);
}
[[gnu::noinline]] void copy_backward(uint8_t *to, const uint8_t *from, size_t n) {
    size_t end = n - 32;
    for (; end >= 256; end -= 128)
        for (size_t store = end - 32; store + 128 >= end; store -= 32) store_32(to, from, store);
    for (; end > 0; end -= 32) store_32(to, from, end - 32);
    std::memcpy(to + n - 32, from + n - 32, 32);
}
void copy_run(uint8_t *to, const uint8_t *from, size_t n, copy_order order) {
    switch (order) {
    case copy_order::forward:
        return copy_forward(to, from, n);
    case copy_order::forward_first_again:
        return copy_forward_first_again(to, from, n);
    case copy_order::backward:
        return copy_backward(to, from, n);
    }
}

void draw_picture(const picture_loop &loop, int n, std::vector<block *> &blocks) {
    const std::vector<rectangle> rectangles = loop.rectangles(n);
    if (!loop.orders.empty()) {
        const std::vector<uint8_t> picture(64000, colour_of(n));
        for (size_t i = 0; i < rectangles.size(); ++i) {
            const rectangle &run = rectangles[i];
            copy_run(ztargetbits + run.y * 320, picture.data(), size_t(run.height) * 320,
                     loop.orders[size_t(n) % loop.orders.size()][i]);
        }
        return;
    }
    for (const rectangle &box : rectangles) {
        block *&b = blocks.emplace_back(zcreateblock(box.width, box.height));
        std::memset(block_pixels(b), colour_of(n), size_t(box.width) * size_t(box.height));
        if (loop.mode == 0x13) {
            zpasteblock(box.x, box.y, b, 0);
        } else {
            zpastevesablock(box.x, box.y, b, 0);
        }
    }
}

struct pace_measurement {
    double pictures_per_second = 0;
    double share_kept_waiting = 0; // of the time, the host ran other work while the loop was ready
};

// Pictures the loop draws in `duration`, per second, as fast as it may.
pace_measurement draw_for(const picture_loop &loop, std::chrono::milliseconds duration) {
    const thread_times before = thread_times_now();
    int pictures = 0;
    const auto start = steady::now();
    std::vector<block *> made;
    while (steady::now() - start < duration) {
        ++pictures;
        draw_picture(loop, pictures, made);
        pictures_drawn.store(pictures, std::memory_order_relaxed);
        for (block *b : made) zdiscardblock(b);
        made.clear();
    }
    const double seconds = std::chrono::duration<double>(steady::now() - start).count();
    return {pictures / seconds, (thread_times_now().waiting - before.waiting) / seconds};
}

// The display's rate, less only the frames a crowded host kept the loop waiting for.
void expect_display_rate(const pace_measurement &measured, int refresh_hz) {
    EXPECT_GT(measured.pictures_per_second,
              refresh_hz * (1 - 2 * measured.share_kept_waiting) - 0.04 * refresh_hz)
        << "kept waiting " << measured.share_kept_waiting;
    EXPECT_LT(measured.pictures_per_second, refresh_hz * 1.04);
}

struct pace_case {
    const picture_loop *loop;
    int64_t added_fault_ns; // on top of what a fault costs this host
};

class picture_pace : public screen_pacing, public testing::WithParamInterface<pace_case> {};

TEST_P(picture_pace, is_one_whole_picture_per_display_frame) {
    const pace_case &test = GetParam();
    set_mode(*test.loop);
    virtual_pc::add_screen_fault_cost(test.added_fault_ns);
    watched_loop = test.loop;
    virtual_pc::watch_picture_starts(check_whole_picture);
    const pace_measurement measured = draw_for(*test.loop, 1500ms);
    virtual_pc::watch_picture_starts(nullptr);
    expect_display_rate(measured, test.loop->refresh_hz);
    EXPECT_EQ(torn_pictures.load(), 0) << "of " << pictures_begun.load() << " pictures";
}

std::string pace_case_name(const testing::TestParamInfo<pace_case> &info) {
    return std::string(info.param.loop->name) + "_fault_plus_" +
           std::to_string(info.param.added_fault_ns / 1000) + "us";
}

INSTANTIATE_TEST_SUITE_P(
    screen_pacing, picture_pace,
    testing::Values(pace_case{&whole_screen, 0}, pace_case{&whole_screen, 5'000},
                    pace_case{&whole_screen, 500'000}, pace_case{&screen_copied_forward, 0},
                    pace_case{&screen_copied_forward, 500'000},
                    pace_case{&screen_copied_two_ways, 0},
                    pace_case{&screen_copied_two_ways, 500'000},
                    pace_case{&screen_copied_backward, 0},
                    pace_case{&screen_copied_backward, 500'000}, pace_case{&four_windows, 0},
                    pace_case{&four_windows, 500'000}, pace_case{&two_windows_stacked, 500'000},
                    pace_case{&two_windows_copied_backward, 0},
                    pace_case{&two_windows_copied_backward, 500'000},
                    pace_case{&two_windows_copied_both_ways, 0},
                    pace_case{&two_windows_copied_both_ways, 500'000}, pace_case{&moving_boxes, 0},
                    pace_case{&moving_boxes, 500'000}, pace_case{&vesa_screen, 0},
                    pace_case{&vesa_screen, 500'000}),
    pace_case_name);

// Every core busy: threads that spin, and threads that start short processes one after another,
// as a build does.
class host_load {
  public:
    host_load() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned n = 0; n < cores; ++n) {
            workers_.emplace_back([this] {
                volatile unsigned counter = 0;
                while (!stop_) counter = counter + 1;
            });
            workers_.emplace_back([this] {
                char program[] = "/bin/true";
                char *arguments[] = {program, nullptr};
                while (!stop_) {
                    pid_t child = 0;
                    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) == 0)
                        waitpid(child, nullptr, 0);
                }
            });
        }
    }
    ~host_load() {
        stop_ = true;
        for (auto &worker : workers_) worker.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

TEST_F(screen_pacing, holds_its_rate_while_every_core_is_busy) {
    const host_load load;
    expect_display_rate(draw_for(whole_screen, 1500ms), 70);
}

class retrace_paced : public screen_pacing,
                      public testing::WithParamInterface<const picture_loop *> {};

TEST_P(retrace_paced, keeps_every_retrace) {
    const picture_loop &loop = *GetParam();
    std::vector<block *> made;
    int pictures = 0;
    const double waited_before = thread_times_now().waiting;
    const auto start = steady::now();
    while (steady::now() - start < 1s) {
        zawaitretrace();
        draw_picture(loop, ++pictures, made);
        for (block *b : made) zdiscardblock(b);
        made.clear();
    }
    const double seconds = std::chrono::duration<double>(steady::now() - start).count();
    const double kept_waiting = (thread_times_now().waiting - waited_before) / seconds;
    EXPECT_GT(pictures / seconds, 70 * (1 - 2 * kept_waiting) - 6) << kept_waiting;
    EXPECT_LT(pictures / seconds, 72);
}

INSTANTIATE_TEST_SUITE_P(screen_pacing, retrace_paced,
                         testing::Values(&whole_screen, &screen_copied_forward,
                                         &screen_copied_backward),
                         [](const testing::TestParamInfo<const picture_loop *> &info) {
                             return std::string(info.param->name);
                         });

std::atomic<int> ticks{0};
void count_tick() {
    ticks.fetch_add(1, std::memory_order_relaxed);
}

// The timer's handler runs on the machine's own thread, which a crowded host keeps waiting about
// as long as the loop's.
TEST_F(screen_pacing, the_timer_and_delays_keep_real_time_meanwhile) {
    constexpr int hundred_a_second = 11931;
    zhooktimer();
    zattachtick(count_tick, hundred_a_second);
    const auto start = steady::now();
    const pace_measurement measured = draw_for(whole_screen, 1000ms);
    const double seconds = std::chrono::duration<double>(steady::now() - start).count();
    zdetachtick();
    zunhooktimer();
    EXPECT_LT(ticks.load(), 100 * seconds + 4);
    EXPECT_GT(ticks.load(), 100 * seconds * (1 - 2 * measured.share_kept_waiting) - 4);

    const auto before = steady::now();
    delay(100);
    EXPECT_LT(steady::now() - before, 130ms);
}

// A loop that writes nothing the virtual PC sees (it tests a variable the keyboard handler would
// set) neither takes a whole core nor keeps one from the rest of the host.
TEST_F(screen_pacing, a_loop_that_shows_nothing_gets_a_bounded_share_of_a_core) {
    volatile uint64_t passes = 0;
    const auto spin = [&](std::chrono::milliseconds duration) {
        const auto end = steady::now() + duration;
        while (steady::now() < end) passes = passes + 1;
    };
    spin(400ms); // long enough to be seen as idle
    const thread_times before = thread_times_now();
    const auto start = steady::now();
    spin(1000ms);
    const double seconds = std::chrono::duration<double>(steady::now() - start).count();
    EXPECT_LT((thread_times_now().running - before.running) / seconds, 0.35);
}

// The exit runs this after the machine's own shutdown (it was registered before the machine
// started): pictures drawn then go at full speed.
void draw_pictures_at_exit() {
    const auto start = steady::now();
    const std::vector<uint8_t> picture(64000, 3);
    for (int n = 0; n < 70; ++n) std::memcpy(ztargetbits, picture.data(), picture.size());
    _exit(steady::now() - start < 200ms ? 0 : 1);
}

TEST(screen_pacing_at_exit, a_program_that_ends_is_paced_no_more) {
    SKIP_UNLESS_ALONE_IN_PROCESS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(draw_pictures_at_exit);
            boot_paced();
            draw_for(whole_screen, 100ms);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
