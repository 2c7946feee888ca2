#include "screen_window.h"

#include "picture_scaling.h"

#include <cstdio>

namespace frontend {
namespace {

constexpr screen_size fallback_size{960, 720};

[[noreturn]] void cannot_open_window() {
    std::fprintf(stderr, "cannot open a window: %s; set ZBK_FRONTEND=headless\n", SDL_GetError());
    virtual_pc::end_program(1);
}

screen_size usable_size(int display) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return {};
    return {usable.w, usable.h};
}

screen_size opening_size(pixel_shape shape, const virtual_pc::screen_image &first) {
    const screen_size size = window_size_for(first.width, first.height, shape, usable_size(0));
    return size.width > 0 ? size : fallback_size;
}

} // namespace

screen_window::screen_window(const char *title, pixel_shape shape,
                             const virtual_pc::screen_image &first)
    : shape_(shape), asked_size_(opening_size(shape, first)) {
    window_ =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, asked_size_.width,
                         asked_size_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) cannot_open_window();
    picture_size_ = {first.width, first.height};
}

screen_window::~screen_window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void screen_window::show(const virtual_pc::screen_image &picture) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (picture.width > 0 && picture.height > 0) {
        if (picture_size_ != screen_size{picture.width, picture.height}) {
            picture_size_ = {picture.width, picture.height};
            fit_to_picture(picture.width, picture.height);
        }
        int output_width = 0, output_height = 0;
        SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
        const screen_scaling scaling =
            scale_picture(picture.width, picture.height, output_width, output_height, shape_);
        place_ = scaling.picture;
        void *pixels = nullptr;
        int pitch = 0;
        if (place_.width > 0 && fit_texture(place_.width, place_.height) &&
            SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            scale_picture_into(picture, scaling, static_cast<uint32_t *>(pixels), pitch);
            SDL_UnlockTexture(texture_);
            const SDL_Rect target{place_.x, place_.y, place_.width, place_.height};
            SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        }
    }
    SDL_RenderPresent(renderer_);
}

std::optional<pointer_position> screen_window::pointer_at(int x, int y) const {
    int window_width = 0, window_height = 0, output_width = 0, output_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
    if (window_width <= 0 || window_height <= 0) return std::nullopt;
    return pointer_on_driver_scale(place_, x * output_width / window_width,
                                   y * output_height / window_height);
}

// The desktop's room for the window's inside: the display's usable bounds less the frame the
// window manager puts round it (nothing known before it has framed the window).
screen_size screen_window::room() const {
    screen_size room = usable_size(SDL_GetWindowDisplayIndex(window_));
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        room.width -= left + right;
        room.height -= top + bottom;
    }
    return room;
}

// A new mode gets the window size chosen for it, unless the user has sized the window (or
// maximized it) since; a window that grows past the desktop's edge moves back to its middle.
void screen_window::fit_to_picture(int width, int height) {
    int window_width = 0, window_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    const Uint32 sized_by_user = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN;
    if (screen_size{window_width, window_height} != asked_size_ ||
        (SDL_GetWindowFlags(window_) & sized_by_user))
        return;
    const screen_size size = window_size_for(width, height, shape_, room());
    if (size.width <= 0 || size == asked_size_) return;
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_GetWindowSize(window_, &asked_size_.width, &asked_size_.height);
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect usable{};
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 &&
        (x + size.width > usable.x + usable.w || y + size.height > usable.y + usable.h))
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

// The texture at the picture's place size, made anew when that changes: it is copied to the
// window unscaled.
bool screen_window::fit_texture(int width, int height) {
    if (texture_ && texture_size_ == screen_size{width, height}) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    texture_size_ = {width, height};
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
}

} // namespace frontend
