// The SDL front end: a window that shows what the card scans out about 66 times a second, the
// host keyboard and mouse as the PC's, and the speaker as sound. Closing the window ends the
// program. The host's own pointer is hidden over the window: the program shows the driver's
// cursor (or draws its own) where it wants one.
//
// Game controllers and joysticks drive the game port's sticks; with ZBK_STICK_KEYS=keypad the
// numeric keypad is stick A while none is plugged in (its keys then no longer reach the PC).
//
// Ctrl+F12 ends the program too, whatever it does with the keyboard: a program that hooks the
// keyboard interrupt may swallow every key, Esc included, and this combination never reaches it.
#include "host_sticks.h"
#include "machine.h"
#include "screen_layout.h"
#include "sdl_key_table.h"
#include "speaker_sound.h"
#include "threaded_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace frontend {
namespace {

constexpr Uint64 frame_period_ms = 15;
constexpr int initial_window_width = 960, initial_window_height = 720;

[[noreturn]] void cannot_open_window(const char *reason = SDL_GetError()) {
    std::fprintf(stderr, "cannot open a window: %s; set ZBK_FRONTEND=headless\n", reason);
    virtual_pc::end_program(1);
}

// Without a display SDL falls back to drivers that draw nowhere; those only count when the
// user asks for one by name (SDL_VIDEODRIVER).
void open_video() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) cannot_open_window();
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver == "offscreen" || driver == "dummy";
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) cannot_open_window("no display");
}

// The window, its renderer and a texture the size of the current picture.
class screen_window {
  public:
    screen_window() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        window_ = SDL_CreateWindow("ZBK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   initial_window_width, initial_window_height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) cannot_open_window();
    }
    ~screen_window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    screen_window(const screen_window &) = delete;
    screen_window &operator=(const screen_window &) = delete;

    void show(const virtual_pc::screen_image &picture) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (fit_texture(picture.width, picture.height)) {
            SDL_UpdateTexture(texture_, nullptr, picture.rgb.data(), picture.width * 3);
            int window_width = 0, window_height = 0;
            SDL_GetRendererOutputSize(renderer_, &window_width, &window_height);
            place_ = place_picture(picture.width, picture.height, window_width, window_height);
            const SDL_Rect target{place_.x, place_.y, place_.width, place_.height};
            SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        }
        SDL_RenderPresent(renderer_);
    }

    // A point of the window, in SDL's window coordinates, on the mouse driver's scale.
    std::optional<pointer_position> pointer_at(int x, int y) const {
        int window_width = 0, window_height = 0, output_width = 0, output_height = 0;
        SDL_GetWindowSize(window_, &window_width, &window_height);
        SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
        if (window_width <= 0 || window_height <= 0) return std::nullopt;
        return pointer_on_driver_scale(place_, x * output_width / window_width,
                                       y * output_height / window_height);
    }

  private:
    // A texture of the picture's size, made anew when the mode changes; false for no picture.
    bool fit_texture(int width, int height) {
        if (width <= 0 || height <= 0) return false;
        if (texture_ && width == texture_width_ && height == texture_height_) return true;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        texture_width_ = width;
        texture_height_ = height;
        grow_to_hold(width, height);
        return texture_ != nullptr;
    }

    // A mode too large for the window at a factor of 1 (1024x768 in the first 960x720) makes
    // the window large enough for it, as far as the display allows, so that it is not shrunk.
    void grow_to_hold(int width, int height) {
        const screen_rect box = picture_box(width, height);
        int window_width = 0, window_height = 0;
        SDL_GetWindowSize(window_, &window_width, &window_height);
        if (box.width <= window_width && box.height <= window_height) return;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) != 0) return;
        if (box.width > usable.w || box.height > usable.h) return;
        SDL_SetWindowSize(window_, std::max(box.width, window_width),
                          std::max(box.height, window_height));
    }

    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    SDL_Texture *texture_ = nullptr;
    int texture_width_ = 0, texture_height_ = 0;
    screen_rect place_; // where the last picture went, in the renderer's pixels
};

// The host keys held down on the PC's keyboard. SDL's own repeats are dropped: the machine
// repeats held keys itself at the typematic rate.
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
        if (event.type == SDL_KEYDOWN) {
            held_.set(host_key);
            virtual_pc::key_down(key->scan_code, key->extended);
        } else if (held_.test(host_key)) {
            held_.reset(host_key);
            virtual_pc::key_up(key->scan_code, key->extended);
        }
    }

    // Keys released while another window has the focus never come back up here: let them go
    // now rather than leave them repeating.
    void release_all() {
        for (int host_key = 0; host_key < SDL_NUM_SCANCODES; ++host_key) {
            if (!held_.test(host_key)) continue;
            const auto key = pc_key_for(static_cast<SDL_Scancode>(host_key));
            virtual_pc::key_up(key->scan_code, key->extended);
        }
        held_.reset();
    }

  private:
    std::bitset<SDL_NUM_SCANCODES> held_;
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

void handle_event(const SDL_Event &event, host_input &input) {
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

// Handles events until the next frame is due.
void handle_events_until(Uint64 frame_due, host_input &input) {
    SDL_Event event;
    for (Uint64 now = SDL_GetTicks64(); now < frame_due; now = SDL_GetTicks64()) {
        if (SDL_WaitEventTimeout(&event, static_cast<int>(frame_due - now)))
            handle_event(event, input);
    }
    while (SDL_PollEvent(&event)) handle_event(event, input);
}

void run_window(const stop_signal &signal, bool keypad_stick) {
    open_video();
    {
        screen_window window;
        speaker_sound speaker;
        host_input input{keyboard_forwarder{}, mouse_forwarder{window}, host_sticks{keypad_stick}};
        SDL_StopTextInput();
        SDL_ShowCursor(SDL_DISABLE);
        Uint64 frame_due = SDL_GetTicks64();
        while (!signal.raised()) {
            handle_events_until(frame_due, input);
            input.sticks.update();
            window.show(virtual_pc::scan_out());
            // A late frame starts the count anew instead of hurrying to catch up.
            frame_due = std::max(frame_due + frame_period_ms, SDL_GetTicks64());
        }
    }
    SDL_Quit();
}

// ZBK_STICK_KEYS: unset, or "keypad" for the keypad stick.
bool keypad_stick_wanted() {
    const char *keys = std::getenv("ZBK_STICK_KEYS");
    if (!keys || !*keys) return false;
    if (std::string(keys) == "keypad") return true;
    std::fprintf(stderr, "virtual PC: ZBK_STICK_KEYS is \"%s\"; it may be keypad\n", keys);
    virtual_pc::end_program(2);
}

// SDL's video calls all stay on the front end's thread.
front_end_body prepare_window() {
    return
        [keypad = keypad_stick_wanted()](const stop_signal &signal) { run_window(signal, keypad); };
}

[[maybe_unused]] const bool registered = register_threaded_front_end<prepare_window>("sdl");

} // namespace
} // namespace frontend
