#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>

#include "platform/graphics/classic_numbers.h"
#include "platform/sdl/display_driver.h"
#include "platform/sdl/sdl_error.h"
#include "platform/present/x11_errors.h"

namespace platform::sdl {

namespace {

constexpr const char* kTitle = "Tic Tac Toe";
constexpr int kWidth = Framebuffer::width;
constexpr int kHeight = Framebuffer::height;

// A display that is there but cannot be used, in the graphics errors the report can
// name: no window on it counts as no graphics hardware (Wine without a display comes
// this far), a window whose pixels are in a format not drawn in (a display of 8 bits)
// as no mode for the game's screen.
constexpr int kNoWindow = kNoDisplay;
constexpr int kNoSurface = grInvalidMode;

std::size_t area_of(const SDL_Rect& r) { return static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h); }

Rect screen_area(const Box& box) { return Rect{box.left, box.top, box.width, box.height}; }

}  // namespace

Window::VideoSubsystem::~VideoSubsystem()
{
    if (initialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int Window::open(const Settings& settings)
{
    tolerate_late_wakeups();
    report_lost_display();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return kNoDisplay;  // the report the game prints says so
    }
    video_.initialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == nullptr || !is_real_display(driver, requested ? requested : "") || SDL_GetNumVideoDisplays() < 1) {
        return kNoDisplay;
    }

    std::vector<DisplayArea> displays;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds{0, 0, kWidth, kHeight};
        SDL_GetDisplayBounds(d, &bounds);
        SDL_Rect usable = bounds;
        if (SDL_GetDisplayUsableBounds(d, &usable) != 0) {
            usable = bounds;
        }
        displays.push_back({{bounds.x, bounds.y, bounds.w, bounds.h}, {usable.x, usable.y, usable.w, usable.h}});
    }
    const Placement placement = place_window(settings, displays);
    const Rect inside = placement.inside;
    const int x = placement.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(placement.display)) : inside.x;
    const int y = placement.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(placement.display)) : inside.y;
    window_.reset(SDL_CreateWindow(kTitle, x, y, inside.w, inside.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        report_sdl_failure("cannot open a window");
        return kNoWindow;
    }
    SDL_SetWindowMinimumSize(window_.get(), kWidth, kHeight);
    // The window manager's frame is known once the window is up (its size comes in
    // with the events that mapping the window brought): a window sized by the display
    // (the largest multiple, or a size fitted to it) fits the desktop only with it.
    SDL_PumpEvents();
    const DisplayArea& display = displays[static_cast<std::size_t>(placement.display)];
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (sized_by_display(settings, placement) &&
        SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) == 0) {
        const Rect room{display.usable.x + left, display.usable.y + top, display.usable.w - left - right,
                        display.usable.h - top - bottom};
        const WindowArea framed = window_area(settings, room.w, room.h);
        if (framed.w < inside.w || framed.h < inside.h) {
            // Centred with its frame: SDL's centre is the inside's, which would put the
            // title bar of a window that fills the display above its top edge.
            SDL_SetWindowSize(window_.get(), framed.w, framed.h);
            SDL_SetWindowPosition(window_.get(), room.x + (room.w - framed.w) / 2, room.y + (room.h - framed.h) / 2);
        }
    }
    if (!placement.centred) {
        // The window manager's frame is known now: the window is put where it was, as
        // SDL tells places (the frame's corner under some window managers), once more.
        SDL_SetWindowPosition(window_.get(), inside.x, inside.y);
        SDL_PumpEvents();
    }
    SDL_GetWindowPosition(window_.get(), &opened_.x, &opened_.y);
    SDL_GetWindowSize(window_.get(), &opened_.w, &opened_.h);
    windowed_ = opened_;
    if (placement.fitted) {
        std::fprintf(stderr, "tictactoe: %s\n", fitted_note(settings, display.bounds, opened_.w, opened_.h).c_str());
    }

    // The window's own pixels, without a GPU pipeline to load (see window.h). A user
    // who wants one can still ask (SDL_FRAMEBUFFER_ACCELERATION, which overrides this),
    // and the presenter follows what SDL then draws with. Only X11 has such pixels of
    // its own; elsewhere (Wayland, KMSDRM) SDL makes the window surface with a renderer,
    // and refusing that would leave no surface at all.
    if (same_driver(driver, "x11")) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    presenter_ = make_presenter(window_.get());
    if (!presenter_ || !fit()) {
        report_sdl_failure("cannot draw in the window");
        return kNoSurface;
    }
    redraw();  // black until the first frame
    if (settings.fullscreen) {
        toggle_fullscreen();
    }
    return 0;
}

Settings Window::settings_now(const Settings& opened) const
{
    SDL_Window* const window = window_.get();
    Settings now = opened;
    now.fullscreen = covering_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_Rect windowed = windowed_;
    if (!now.fullscreen) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    }
    if (windowed.w != opened_.w || windowed.h != opened_.h) {
        now.window_size = Settings::Size{windowed.w, windowed.h};
    }
    if (windowed.x != opened_.x || windowed.y != opened_.y) {
        now.window_position = Settings::Position{windowed.x, windowed.y};
    }
    if (const int display = SDL_GetWindowDisplayIndex(window); display >= 0) {
        now.display = display;
    }
    return now;
}

bool Window::fit()
{
    const auto pixels = presenter_->pixels();
    if (!pixels) {
        return false;
    }
    // The picture goes in the middle of what the window really shows: SDL's pixels can
    // be more than the window when SDL believes in a full screen that was not granted.
    const WindowSize view{visible_.w > 0 ? std::min(pixels->size.w, visible_.w) : pixels->size.w,
                          visible_.h > 0 ? std::min(pixels->size.h, visible_.h) : pixels->size.h};
    if (pixels->fresh || pixels->size != pixels_ || view != view_) {
        pixels_ = pixels->size;
        view_ = view;
        scaler_.fit(view.w, view.h);
        for (std::size_t c = 0; c < colours_.size(); ++c) {
            colours_[c] = presenter_->pixel(kPalette[c]);
        }
        whole_ = true;
    }
    return true;
}

void Window::show(const Framebuffer& frame, const FrameChanges& changes)
{
    screen_ = &frame;
    if (!fit()) {
        return;
    }
    if (whole_) {
        send_whole();
    } else {
        send_changed(changes);
    }
}

void Window::redraw()
{
    if (const auto real = x11_window_size(window_.get())) {
        visible_ = *real;
    }
    whole_ = true;
    if (fit()) {
        send_whole();
    }
}

// The screen's changed boxes, each as an image of its own.
void Window::send_changed(const FrameChanges& changes)
{
    places_.clear();
    std::size_t pixels = 0;
    for (const Box& box : changes.boxes()) {
        // A box that no window pixel shows (the screen shrunk) is left out.
        const auto where = scaler_.window_rect(screen_area(box));
        places_.push_back(where.value_or(SDL_Rect{}));
        pixels += where ? area_of(*where) : 0;
    }
    if (pixels == 0) {
        return;
    }
    if (!presenter_->begin(pixels)) {
        // The X server would not take a larger buffer: SDL's surface from now on.
        presenter_ = make_surface_presenter(window_.get());
        redraw();
        return;
    }
    const std::span<const Box> boxes = changes.boxes();
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        if (places_[n].w == 0) {
            continue;
        }
        if (const Image image = presenter_->image(places_[n]); image.pixels != nullptr) {
            scaler_.scale(*screen_, screen_area(boxes[n]), colours_, image);
        }
    }
    presenter_->send();
}

// All of the window: the screen in its place (black before the first showing), the
// letterbox around it black.
void Window::send_whole()
{
    const SDL_Rect all{0, 0, view_.w, view_.h};
    if (!presenter_->begin(area_of(all))) {
        presenter_ = make_surface_presenter(window_.get());
        redraw();
        return;
    }
    if (const Image image = presenter_->image(all); image.pixels != nullptr) {
        for (int y = 0; y < all.h; ++y) {
            std::fill_n(image.pixels + y * image.stride, all.w, colours_[0]);
        }
        const Rect place = scaler_.place();
        if (screen_ != nullptr && place.w > 0 && place.h > 0) {
            const Image at{image.pixels + place.y * image.stride + place.x, image.stride};
            scaler_.scale(*screen_, Rect{0, 0, kWidth, kHeight}, colours_, at);
        }
    }
    presenter_->send();
    whole_ = false;
}

void Window::toggle_fullscreen()
{
    SDL_Window* const window = window_.get();
    if (covering_) {
        covering_ = false;
        SDL_SetWindowSize(window, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        if (SDL_SetWindowFullscreen(window, 0) != 0) {
            report_sdl_failure("cannot leave full screen");
        }
    } else if (has_window_manager(window)) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            report_sdl_failure("cannot go full screen");
        }
    } else {
        // Full screen is the window manager's to grant. With none, SDL would take the
        // request as granted while the window stayed as it was; but then nothing stands
        // between the window and the display, so it can cover it by itself.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
            covering_ = true;
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        } else {
            report_sdl_failure("cannot go full screen");
        }
    }
    redraw();
}

Micros Window::refresh_interval() const
{
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) {
        return 1'000'000 / mode.refresh_rate;
    }
    return kCommonRefresh;
}

}  // namespace platform::sdl
