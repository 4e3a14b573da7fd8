#pragma once

#include <SDL_surface.h>
#include <SDL_video.h>

#include <vector>

#include "platform/present/presenter.h"

namespace platform::sdl {

// Shows the window through SDL's window surface, whatever SDL makes it of: memory of
// its own sent to the display, or a renderer's texture. Images of 32-bit pixels are
// written in the surface itself; for any other pixel format they are gathered apart
// and converted into it when sent.
class SurfacePresenter final : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    std::optional<Pixels> pixels() override;
    std::uint32_t pixel(std::uint32_t rgb) const override;
    bool begin(std::size_t pixels) override;
    Image image(const SDL_Rect& where) override;
    void send() override;

private:
    bool direct() const { return surface_->format->BytesPerPixel == 4; }

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's, until it is resized
    std::vector<SDL_Rect> places_;  // of the showing under way
    std::vector<std::uint32_t> converted_;  // its images, when the surface is not 32-bit
    std::vector<std::size_t> starts_;  // where each of them is in converted_
    bool locked_ = false;
    bool failure_reported_ = false;  // said once: a failing display fails every frame
};

}  // namespace platform::sdl
