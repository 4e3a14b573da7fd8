/*
 * Draws a showing into the window's SDL surface and has SDL put the changed rectangles on the
 * display. pixels() comes first, as the other methods work on the surface it keeps. begin() then
 * opens a showing, image() hands out memory for one rectangle at a time, and send() converts where
 * needed, unlocks and updates. places_ collects the accepted rectangles, with starts_ running
 * parallel to it when the surface is not 32-bit.
 */
#include "platform/present/surface_presenter.h"

#include <SDL.h>

#include "platform/sdl/sdl_error.h"

namespace platform::sdl {

std::optional<Presenter::Pixels> SurfacePresenter::pixels()
{
    SDL_Surface* const surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        // With the pointer cleared, image() refuses every rectangle and send() returns early, and
        // the next surface obtained counts as fresh.
        surface_ = nullptr;
        return std::nullopt;
    }
    // A new surface (after a resize) holds none of what the old one showed.
    const bool fresh = surface != surface_;
    surface_ = surface;
    return Pixels{WindowSize{surface->w, surface->h}, fresh};
}

std::uint32_t SurfacePresenter::pixel(std::uint32_t rgb) const
{
    if (surface_ == nullptr || !direct()) {
        return 0xFF000000u | rgb;  // ARGB8888, converted when sent
    }
    return SDL_MapRGB(surface_->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool SurfacePresenter::begin(std::size_t pixels)
{
    places_.clear();
    starts_.clear();
    if (surface_ == nullptr) {
        return true;  // nothing to draw in: images are refused
    }
    if (!direct()) {
        // Sized here for the whole showing: growing it later could move memory that image() has
        // already handed out.
        converted_.resize(pixels);
    }
    locked_ = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
    return true;
}

Image SurfacePresenter::image(const SDL_Rect& where)
{
    if (surface_ == nullptr || where.w <= 0 || where.h <= 0 || where.x < 0 || where.y < 0 ||
        where.x + where.w > surface_->w || where.y + where.h > surface_->h) {
        return {};
    }
    if (!direct()) {
        // Images lie end to end: after a 10x4 one at 0 and a 5x2 one at 40, the next starts at 50.
        const std::size_t start = starts_.empty()
            ? 0
            : starts_.back() + static_cast<std::size_t>(places_.back().w) * static_cast<std::size_t>(places_.back().h);
        const std::size_t end = start + static_cast<std::size_t>(where.w) * static_cast<std::size_t>(where.h);
        if (end > converted_.size()) {
            return {};
        }
        places_.push_back(where);
        starts_.push_back(start);
        return Image{converted_.data() + start, where.w};
    }
    places_.push_back(where);
    auto* const row = static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(where.y) * surface_->pitch;
    // The pitch is in bytes and may include padding, so the step between rows comes from it and
    // not from the image's width.
    return Image{reinterpret_cast<std::uint32_t*>(row) + where.x, surface_->pitch / 4};
}

void SurfacePresenter::send()
{
    if (surface_ == nullptr) {
        return;
    }
    if (!direct()) {
        const int bytes = surface_->format->BytesPerPixel;
        for (std::size_t n = 0; n < places_.size(); ++n) {
            const SDL_Rect& where = places_[n];
            auto* const out = static_cast<Uint8*>(surface_->pixels) +
                static_cast<std::ptrdiff_t>(where.y) * surface_->pitch + static_cast<std::ptrdiff_t>(where.x) * bytes;
            SDL_ConvertPixels(where.w, where.h, SDL_PIXELFORMAT_ARGB8888, converted_.data() + starts_[n], where.w * 4,
                              surface_->format->format, out, surface_->pitch);
        }
    }
    // Unlocking waits until the conversion has written its pixels, and comes before the check for
    // an empty showing, so that one gives up its lock too.
    if (locked_) {
        SDL_UnlockSurface(surface_);
        locked_ = false;
    }
    if (places_.empty()) {
        return;
    }
    const int result = SDL_UpdateWindowSurfaceRects(window_, places_.data(), static_cast<int>(places_.size()));
    // A display that refuses one frame refuses the next as well: say so once.
    if (result != 0 && !failure_reported_) {
        report_sdl_failure("cannot show the screen");
        failure_reported_ = true;
    }
    places_.clear();
}

}  // namespace platform::sdl
