#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include <memory>
#include <string_view>

#include "platform/framebuffer.h"
#include "platform/host.h"

namespace platform::sdl {

// Whether the video driver SDL settled on shows anything to a person. Without a
// display SDL falls back to drivers that draw into memory; those count only when the
// user asked for them by name (SDL_VIDEODRIVER, a comma-separated list).
bool is_real_display(std::string_view driver, std::string_view requested);

// The game's window: 640x480 shown at a whole multiple, letterboxed, resizable, with a
// desktop full-screen mode. Owns the video subsystem, window, renderer and texture.
class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window: 0, or the graphics error code (-2 no display, positive when the
    // display is there but no window can be made on it).
    int open();

    void show(const Framebuffer& frame);  // uploads it if it changed, then redraws
    void redraw();                        // after the window was exposed or resized
    void forget_upload() { uploaded_ = false; }  // the renderer lost the texture's pixels
    void toggle_fullscreen();
    Micros refresh_interval() const;      // one refresh of the display it is on

private:
    void render();

    // Declared first, so that it is released after everything made with it.
    struct VideoSubsystem {
        bool initialised = false;
        ~VideoSubsystem();
    };
    struct Deleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    VideoSubsystem video_;
    std::unique_ptr<SDL_Window, Deleter> window_;
    std::unique_ptr<SDL_Renderer, Deleter> renderer_;
    std::unique_ptr<SDL_Texture, Deleter> texture_;
    std::uint64_t uploaded_generation_ = 0;
    bool uploaded_ = false;
};

}  // namespace platform::sdl
