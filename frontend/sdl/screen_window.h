// The window, its renderer and the texture that holds the picture scaled to its place.
// The window opens at the size chosen for the first picture and follows the mode's picture size
// as long as the user leaves its size alone (window_size_for in screen_layout.h).
#pragma once

#include "machine.h"
#include "screen_layout.h"

#include <SDL.h>

#include <optional>

namespace frontend {

class screen_window {
  public:
    // Ends the program with a message where no window can be opened.
    screen_window(const char *title, pixel_shape shape, const virtual_pc::screen_image &first);
    ~screen_window();
    screen_window(const screen_window &) = delete;
    screen_window &operator=(const screen_window &) = delete;

    // Draws the picture and presents it.
    void show(const virtual_pc::screen_image &picture);

    void set_title(const char *title) { SDL_SetWindowTitle(window_, title); }

    // A point of the window, in SDL's window coordinates, on the mouse driver's scale.
    std::optional<pointer_position> pointer_at(int x, int y) const;

  private:
    screen_size room() const;
    void fit_to_picture(int width, int height);
    bool fit_texture(int width, int height);

    pixel_shape shape_;
    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    SDL_Texture *texture_ = nullptr;
    screen_size texture_size_, picture_size_;
    screen_size asked_size_; // the size last given to the window
    screen_rect place_;      // where the last picture went, in the renderer's pixels
};

} // namespace frontend
