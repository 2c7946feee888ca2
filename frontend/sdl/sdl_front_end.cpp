// The SDL front end: a window that shows what the card scans out, looked at about 66 times a
// second and drawn only when it changed, the host keyboard and mouse as the PC's, and the
// speaker as sound. Closing the window ends the program. The host's own pointer is hidden over the
// window: the program shows the driver's cursor (or draws its own) where it wants one.
//
// Game controllers and joysticks drive the game port's sticks; with ZBK_STICK_KEYS=keypad the
// numeric keypad is stick A while none is plugged in (its keys then no longer reach the PC).
//
// Every key stays down on the PC for at least the minimum hold (key_hold.h), so that a fast tap
// reaches a program that polls the keys once a frame. The window is titled with the program's
// name; ZBK_PIXELS=square shows the mode's pixels square at whole-number factors instead of 4:3.
//
// Ctrl+F12 ends the program too, whatever it does with the keyboard: a program that hooks the
// keyboard interrupt may swallow every key, Esc included, and this combination never reaches it.
// SDL is kept from turning SIGTERM and SIGINT into a close of the window, so that they end the
// program as they would any other, whatever the window is doing.
//
// A program that ends in text mode with text on the screen leaves its window open on that text
// (closing_text.h).
#include "closing_text.h"
#include "host_sticks.h"
#include "key_hold.h"
#include "machine.h"
#include "screen_window.h"
#include "sdl_key_table.h"
#include "speaker_sound.h"
#include "threaded_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace frontend {
namespace {

constexpr Uint64 frame_period_ms = 15;

[[noreturn]] void cannot_open_window(const char *reason) {
    std::fprintf(stderr, "cannot open a window: %s; set ZBK_FRONTEND=headless\n", reason);
    virtual_pc::end_program(1);
}

// Without a display SDL falls back to drivers that draw nowhere; those only count when the
// user asks for one by name (SDL_VIDEODRIVER).
void open_video() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) cannot_open_window(SDL_GetError());
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver == "offscreen" || driver == "dummy";
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) cannot_open_window("no display");
}

// The host keys held down on the PC's keyboard, each for at least the minimum hold. SDL's own
// repeats are dropped: the machine repeats held keys itself at the typematic rate.
class keyboard_forwarder {
  public:
    void key_event(const SDL_KeyboardEvent &event) {
        if (event.repeat) return;
        const SDL_Scancode host_key = event.keysym.scancode;
        if (event.type == SDL_KEYDOWN && host_key == SDL_SCANCODE_F12 &&
            (event.keysym.mod & KMOD_CTRL))
            virtual_pc::end_program(0);
        const auto key = pc_key_for(host_key);
        if (!key) return;
        const auto now = key_hold::clock::now();
        if (event.type == SDL_KEYDOWN)
            held_.press(*key, now);
        else
            held_.release(*key, now);
    }

    void release_due() { held_.release_due(key_hold::clock::now()); }
    std::optional<key_hold::clock::time_point> next_release() const { return held_.next_release(); }

    // Keys released while another window has the focus never come back up here: let them go
    // now rather than leave them repeating.
    void release_all() { held_.release_all(); }

  private:
    key_hold held_{send_to_pc};
};

// The host mouse over the picture as the PC's mouse: positions go to the driver's scale, and a
// button goes down or up where the pointer is.
class mouse_forwarder {
  public:
    explicit mouse_forwarder(const screen_window &window) : window_(window) {}

    void moved(int x, int y) const {
        if (const auto point = window_.pointer_at(x, y))
            virtual_pc::mouse_move_to(point->x, point->y);
    }

    void button_event(const SDL_MouseButtonEvent &event) const {
        const int button = pc_button_of(event.button);
        if (button < 0) return;
        moved(event.x, event.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            virtual_pc::mouse_button_down(button);
        } else {
            virtual_pc::mouse_button_up(button);
        }
    }

    // Buttons let go while another window has the focus never come back up here.
    static void release_all() {
        for (int button : {virtual_pc::mouse_buttons::left, virtual_pc::mouse_buttons::right,
                           virtual_pc::mouse_buttons::middle})
            virtual_pc::mouse_button_up(button);
    }

  private:
    static int pc_button_of(Uint8 host_button) {
        switch (host_button) {
        case SDL_BUTTON_LEFT:
            return virtual_pc::mouse_buttons::left;
        case SDL_BUTTON_RIGHT:
            return virtual_pc::mouse_buttons::right;
        case SDL_BUTTON_MIDDLE:
            return virtual_pc::mouse_buttons::middle;
        default:
            return -1;
        }
    }

    const screen_window &window_;
};

struct host_input {
    keyboard_forwarder keyboard;
    mouse_forwarder mouse;
    host_sticks sticks;
};

// Between frames: the picture last presented, and what the events asked of the window.
struct window_state {
    virtual_pc::screen_image shown;
    bool redraw = false;  // uncovered or resized: present again though nothing changed
    bool closing = false; // the program has ended and the window stays on its last text
    bool close_requested = false;
};

// Once the program has ended, a key press, the close button or Ctrl+F12 closes the window.
void handle_closing_event(const SDL_Event &event, window_state &state) {
    if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && !event.key.repeat))
        state.close_requested = true;
}

void handle_event(const SDL_Event &event, host_input &input, window_state &state) {
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        state.redraw = true;
    if (state.closing) return handle_closing_event(event, state);
    switch (event.type) {
    case SDL_QUIT:
        virtual_pc::end_program(0);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!input.sticks.key_event(event.key)) input.keyboard.key_event(event.key);
        break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
        input.sticks.device_event(event.jdevice);
        break;
    case SDL_MOUSEMOTION:
        input.mouse.moved(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        input.mouse.button_event(event.button);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            input.keyboard.release_all();
            mouse_forwarder::release_all();
            input.sticks.release_keys();
        }
        break;
    }
}

// Milliseconds from now until `due`, at least 1 so that the wait goes past it.
int milliseconds_until(key_hold::clock::time_point due) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - key_hold::clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 1));
}

// Handles events until the next frame is due, letting keys go up as their minimum holds end.
void handle_events_until(Uint64 frame_due, host_input &input, window_state &state) {
    SDL_Event event;
    for (Uint64 now = SDL_GetTicks64(); now < frame_due; now = SDL_GetTicks64()) {
        int wait_ms = static_cast<int>(frame_due - now);
        if (const auto release = input.keyboard.next_release())
            wait_ms = std::min(wait_ms, milliseconds_until(*release));
        if (SDL_WaitEventTimeout(&event, wait_ms)) handle_event(event, input, state);
        input.keyboard.release_due();
    }
    while (SDL_PollEvent(&event)) handle_event(event, input, state);
    input.keyboard.release_due();
}

// The picture the display shows: each frame as video memory stood when its retrace began.
virtual_pc::screen_image displayed_picture() {
    return virtual_pc::shown_frame();
}

bool same_picture(const virtual_pc::screen_image &a, const virtual_pc::screen_image &b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// A frame each period until `done`: the screen is scanned out and presented only where it
// differs from the picture presented last (video memory, palette, mode, display start or the
// text cursor's blink changed it) or the window needs drawing again. An unchanged screen costs
// a scan and a comparison, and nothing of the GL driver.
template <typename done_type>
void show_frames_until(done_type done, screen_window &window, host_input &input,
                       window_state &state) {
    Uint64 frame_due = SDL_GetTicks64();
    while (!done()) {
        handle_events_until(frame_due, input, state);
        input.sticks.update();
        virtual_pc::screen_image frame = displayed_picture();
        if (state.redraw || !same_picture(frame, state.shown)) {
            window.show(frame);
            state.shown = std::move(frame);
            state.redraw = false;
        }
        // A late frame starts the count anew instead of hurrying to catch up.
        frame_due = std::max(frame_due + frame_period_ms, SDL_GetTicks64());
    }
}

// What the user chose for the window, read before the program goes on.
struct window_settings {
    bool keypad_stick = false;
    pixel_shape shape = pixel_shape::four_by_three;
    std::string title;
};

// After the program's end: the window stays on its last text, telling the stop that it is still
// at work, until it is closed or the time is up.
void stay_on_last_text(const stop_signal &signal, const window_settings &settings,
                       screen_window &window, host_input &input, window_state &state) {
    state.closing = true;
    window.set_title((settings.title + ": ended; a key closes the window").c_str());
    const Uint64 until = SDL_GetTicks64() + std::chrono::milliseconds(closing_text_time).count();
    show_frames_until(
        [&] {
            signal.report_progress();
            return state.close_requested || SDL_GetTicks64() >= until;
        },
        window, input, state);
}

void run_window(const stop_signal &signal, const window_settings &settings) {
    open_video();
    {
        // The first picture is shown at once, so the renderer's one drawing path is ready
        // before the program has done anything.
        window_state state{displayed_picture()};
        screen_window window(settings.title.c_str(), settings.shape, state.shown);
        window.show(state.shown);
        speaker_sound speaker;
        host_input input{keyboard_forwarder{}, mouse_forwarder{window},
                         host_sticks{settings.keypad_stick}};
        SDL_StopTextInput();
        SDL_ShowCursor(SDL_DISABLE);
        show_frames_until([&signal] { return signal.raised(); }, window, input, state);
        if (keeps_window_on_last_text(virtual_pc::video_mode(), virtual_pc::text_screen_dump()))
            stay_on_last_text(signal, settings, window, input, state);
    }
    SDL_Quit();
}

// A setting that is off while unset or empty and on when it is `on_value`; any other value ends
// the program.
bool setting_is_on(const char *variable, const std::string &on_value) {
    const char *value = std::getenv(variable);
    if (!value || !*value) return false;
    if (value == on_value) return true;
    std::fprintf(stderr, "virtual PC: %s is \"%s\"; it may be %s\n", variable, value,
                 on_value.c_str());
    virtual_pc::end_program(2);
}

// SDL's video calls all stay on the front end's thread.
front_end_body prepare_window() {
    // A software GL driver (Mesa's llvmpipe) wakes a rasterizer thread per host core for every
    // frame, which costs more than the window's one unscaled copy a frame: it draws on the front
    // end's own thread instead, unless the user chose otherwise. Set here, before the driver
    // loads and while no other thread reads the environment.
    setenv("LP_NUM_THREADS", "0", 0);
    const window_settings settings{
        setting_is_on("ZBK_STICK_KEYS", "keypad"),
        setting_is_on("ZBK_PIXELS", "square") ? pixel_shape::square : pixel_shape::four_by_three,
        program_invocation_short_name};
    return [settings](const stop_signal &signal) { run_window(signal, settings); };
}

[[maybe_unused]] const bool registered = register_threaded_front_end<prepare_window>("sdl");

} // namespace
} // namespace frontend
