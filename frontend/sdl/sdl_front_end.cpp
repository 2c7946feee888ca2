// The SDL front end: a window that shows what the card scans out about 66 times a second, the
// host keyboard and mouse as the PC's, and the speaker as sound. Closing the window ends the
// program. The host's own pointer is hidden over the window: the program shows the driver's
// cursor (or draws its own) where it wants one.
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
#include "host_sticks.h"
#include "key_hold.h"
#include "machine.h"
#include "screen_layout.h"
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

// The window, its renderer, a texture the size of the current picture and, where the last step
// to the window's size is filtered, a texture holding the picture's whole-number enlargement.
class screen_window {
  public:
    screen_window(const char *title, pixel_shape shape) : shape_(shape) {
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   initial_window_width, initial_window_height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) cannot_open_window();
    }
    ~screen_window() {
        for (SDL_Texture *texture : {picture_.texture, enlarged_.texture})
            if (texture) SDL_DestroyTexture(texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    screen_window(const screen_window &) = delete;
    screen_window &operator=(const screen_window &) = delete;

    void show(const virtual_pc::screen_image &picture) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (picture.width > 0 && picture.height > 0) {
            if (picture_.fit(renderer_, picture.width, picture.height, SDL_TEXTUREACCESS_STREAMING,
                             SDL_ScaleModeNearest))
                grow_to_hold(picture.width, picture.height);
            SDL_UpdateTexture(picture_.texture, nullptr, picture.rgb.data(), picture.width * 3);
            int window_width = 0, window_height = 0;
            SDL_GetRendererOutputSize(renderer_, &window_width, &window_height);
            const screen_scaling scaling =
                scale_picture(picture.width, picture.height, window_width, window_height, shape_);
            place_ = scaling.picture;
            const SDL_Rect target{place_.x, place_.y, place_.width, place_.height};
            SDL_RenderCopy(renderer_, source_for(scaling), nullptr, &target);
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
    // A texture kept while its size stays the same.
    struct sized_texture {
        SDL_Texture *texture = nullptr;
        int width = 0, height = 0;

        // True when the texture was made anew.
        bool fit(SDL_Renderer *renderer, int new_width, int new_height, int access,
                 SDL_ScaleMode scale_mode) {
            if (texture && new_width == width && new_height == height) return false;
            if (texture) SDL_DestroyTexture(texture);
            texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, access, new_width, new_height);
            if (texture) SDL_SetTextureScaleMode(texture, scale_mode);
            width = new_width;
            height = new_height;
            return true;
        }
    };

    // The texture to draw into the picture's place: the picture itself where whole-number
    // factors take it there, else its enlargement, which linear filtering stretches the rest of
    // the way (the picture itself, unevenly, should that texture be refused).
    SDL_Texture *source_for(const screen_scaling &scaling) {
        if (!scaling.filtered()) return picture_.texture;
        enlarged_.fit(renderer_, scaling.enlarged_width, scaling.enlarged_height,
                      SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);
        if (!enlarged_.texture || SDL_SetRenderTarget(renderer_, enlarged_.texture) != 0)
            return picture_.texture;
        SDL_RenderCopy(renderer_, picture_.texture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        return enlarged_.texture;
    }

    // A mode too large for the window at a factor of 1 (1024x768 in the first 960x720) makes
    // the window large enough for it, as far as the display allows, so that it is not shrunk.
    void grow_to_hold(int width, int height) {
        const screen_rect box = picture_box(width, height, shape_);
        int window_width = 0, window_height = 0;
        SDL_GetWindowSize(window_, &window_width, &window_height);
        if (box.width <= window_width && box.height <= window_height) return;
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) != 0) return;
        if (box.width > usable.w || box.height > usable.h) return;
        SDL_SetWindowSize(window_, std::max(box.width, window_width),
                          std::max(box.height, window_height));
    }

    pixel_shape shape_;
    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    sized_texture picture_, enlarged_;
    screen_rect place_; // where the last picture went, in the renderer's pixels
};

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

// Milliseconds from now until `due`, at least 1 so that the wait goes past it.
int milliseconds_until(key_hold::clock::time_point due) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - key_hold::clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 1));
}

// Handles events until the next frame is due, letting keys go up as their minimum holds end.
void handle_events_until(Uint64 frame_due, host_input &input) {
    SDL_Event event;
    for (Uint64 now = SDL_GetTicks64(); now < frame_due; now = SDL_GetTicks64()) {
        int wait_ms = static_cast<int>(frame_due - now);
        if (const auto release = input.keyboard.next_release())
            wait_ms = std::min(wait_ms, milliseconds_until(*release));
        if (SDL_WaitEventTimeout(&event, wait_ms)) handle_event(event, input);
        input.keyboard.release_due();
    }
    while (SDL_PollEvent(&event)) handle_event(event, input);
    input.keyboard.release_due();
}

// What the user chose for the window, read before the program goes on.
struct window_settings {
    bool keypad_stick = false;
    pixel_shape shape = pixel_shape::four_by_three;
    std::string title;
};

void run_window(const stop_signal &signal, const window_settings &settings) {
    open_video();
    {
        screen_window window(settings.title.c_str(), settings.shape);
        speaker_sound speaker;
        host_input input{keyboard_forwarder{}, mouse_forwarder{window},
                         host_sticks{settings.keypad_stick}};
        SDL_StopTextInput();
        SDL_ShowCursor(SDL_DISABLE);
        Uint64 frame_due = SDL_GetTicks64();
        while (!signal.raised()) {
            handle_events_until(frame_due, input);
            input.sticks.update();
            window.show(virtual_pc::shown_frame());
            // A late frame starts the count anew instead of hurrying to catch up.
            frame_due = std::max(frame_due + frame_period_ms, SDL_GetTicks64());
        }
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
    const window_settings settings{
        setting_is_on("ZBK_STICK_KEYS", "keypad"),
        setting_is_on("ZBK_PIXELS", "square") ? pixel_shape::square : pixel_shape::four_by_three,
        program_invocation_short_name};
    return [settings](const stop_signal &signal) { run_window(signal, settings); };
}

[[maybe_unused]] const bool registered = register_threaded_front_end<prepare_window>("sdl");

} // namespace
} // namespace frontend
