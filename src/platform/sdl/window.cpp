#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/graphics.h"
#include "platform/sdl/damage.h"
#include "platform/sdl/sdl_error.h"
#include "platform/sdl/x11_errors.h"

namespace platform::sdl {

namespace {

constexpr const char* kTitle = "Tic Tac Toe";
constexpr int kWidth = Framebuffer::width;
constexpr int kHeight = Framebuffer::height;
constexpr Micros kDefaultRefresh = 1'000'000 / 60;

// A display that is there but cannot be used, in the graphics errors the report can
// name: no window on it counts as no graphics hardware (Wine without a display comes
// this far), a window whose pixels are in a format not drawn in (a display of 8 bits)
// as no mode for the game's screen.
constexpr int kNoWindow = grNotDetected;
constexpr int kNoSurface = grInvalidMode;

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return SDL_tolower(static_cast<unsigned char>(x)) == SDL_tolower(static_cast<unsigned char>(y));
           });
}

// Screen pixels first to last of a row, each as a block of `scale` x `scale` window
// pixels of its colour at `out` (the block of pixel `first`; `stride` pixels a window
// row). Only the pixels that differ from `before` (when there is one) are written:
// the window's pixels are in memory the display server reads from, where every store
// to a line not in the cache costs, and a change of colour of a word leaves the
// space between its strokes as it was.
template <int Scale>
void scale_row(const std::uint8_t* in, const std::uint8_t* before, int first, int last, int scale,
               const std::array<Uint32, 16>& colours, Uint32* out, std::ptrdiff_t stride)
{
    const int n = Scale > 0 ? Scale : scale;
    for (int x = first; x < last; ++x, out += n) {
        if (before != nullptr && before[x] == in[x]) {
            continue;
        }
        const Uint32 colour = colours[in[x] & 0x0F];
        Uint32* block = out;
        for (int row = 0; row < n; ++row, block += stride) {
            for (int copy = 0; copy < n; ++copy) {
                block[copy] = colour;
            }
        }
    }
}

}  // namespace

bool is_real_display(std::string_view driver, std::string_view requested)
{
    if (!same_name(driver, "offscreen") && !same_name(driver, "dummy")) {
        return true;
    }
    while (!requested.empty()) {
        const std::size_t comma = requested.find(',');
        if (same_name(requested.substr(0, comma), driver)) {
            return true;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        requested.remove_prefix(comma + 1);
    }
    return false;
}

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
        return -2;  // no display at all: the report the game prints says so
    }
    video_.initialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == nullptr || !is_real_display(driver, requested ? requested : "") || SDL_GetNumVideoDisplays() < 1) {
        return -2;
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
    window_.reset(
        SDL_CreateWindow(kTitle, x, y, inside.w, inside.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        report_sdl_failure("cannot open a window");
        return kNoWindow;
    }
    SDL_SetWindowMinimumSize(window_.get(), kWidth, kHeight);
    // The window manager's frame is known once the window is up (its size comes in
    // with the events that mapping the window brought): a window of the largest multiple
    // fits the desktop only with it.
    SDL_PumpEvents();
    const DisplayArea& display = displays[static_cast<std::size_t>(placement.display)];
    const int scale = inside.w / kWidth;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (!settings.window_size && settings.scale == Settings::kFit && scale > 1 &&
        SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) == 0) {
        if (const int framed = window_scale(display.usable.w - left - right, display.usable.h - top - bottom);
            framed < scale) {
            SDL_SetWindowSize(window_.get(), kWidth * framed, kHeight * framed);
            SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED_DISPLAY(placement.display),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(placement.display));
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

    // The window's own pixels, sent through shared memory: no GPU pipeline to load
    // (see window.h). A user who wants one can still ask (SDL_FRAMEBUFFER_ACCELERATION).
    // Only X11 has such pixels of its own; elsewhere (Wayland, KMSDRM) SDL makes the
    // window surface with a renderer, and refusing that would leave no surface at all.
    if (same_name(driver, "x11")) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        presenter_ = X11Presenter::create(window_.get());
    }
    if (!take_surface()) {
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

bool Window::take_surface()
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) {
        return false;
    }
    // The picture goes in the middle of what the window really shows: SDL's surface can
    // be larger than the window when SDL believes in a full screen that was not granted.
    const int view_w = visible_.w > 0 ? std::min(surface->w, visible_.w) : surface->w;
    const int view_h = visible_.h > 0 ? std::min(surface->h, visible_.h) : surface->h;
    if (surface == surface_ && surface->w == surface_w_ && surface->h == surface_h_ && view_w == view_w_ &&
        view_h == view_h_) {
        return true;
    }
    // A new size (or a first one): where the screen goes, which screen pixel each
    // window pixel shows, the palette in the window's pixel format.
    surface_ = surface;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    view_w_ = view_w;
    view_h_ = view_h;
    place_ = screen_rect(view_w, view_h);
    source_column_.resize(static_cast<std::size_t>(place_.w));
    for (int x = 0; x < place_.w; ++x) {
        source_column_[static_cast<std::size_t>(x)] = x * kWidth / place_.w;
    }
    source_row_.resize(static_cast<std::size_t>(place_.h));
    for (int y = 0; y < place_.h; ++y) {
        source_row_[static_cast<std::size_t>(y)] = y * kHeight / place_.h;
    }
    scale_ = place_.w % kWidth == 0 && place_.h == place_.w / kWidth * kHeight ? place_.w / kWidth : 0;
    const bool direct = surface->format->BytesPerPixel == 4;
    for (std::size_t c = 0; c < colours_.size(); ++c) {
        const Uint32 rgb = kPalette[c];
        colours_[c] = presenter_ ? presenter_->pixel(rgb)
            : direct             ? SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)
                                 : 0xFF000000u | rgb;
    }
    line_.assign(direct ? 0 : static_cast<std::size_t>(place_.w), 0);
    whole_ = true;
    return true;
}

// Scales the screen's `area` into window pixels at `out`, the place of its first
// window pixel, `pitch` bytes a row, `bytes` a pixel. With `before`, what `out` shows
// now, only the pixels that changed are written.
void Window::scale_into(const Framebuffer& frame, const Rect& area, const Framebuffer* before, Uint8* out,
                        std::ptrdiff_t pitch, int bytes, Uint32 format)
{
    const Span xs = scaled_span(area.x, area.x + area.w, kWidth, place_.w);
    const Span ys = scaled_span(area.y, area.y + area.h, kHeight, place_.h);
    const int width = xs.end - xs.begin;
    if (scale_ > 0 && bytes == 4) {
        // A whole multiple, the usual case: each screen pixel is a block of scale_ x
        // scale_ window pixels, written straight in.
        const std::ptrdiff_t stride = pitch / 4;
        for (int y = area.y; y < area.y + area.h; ++y) {
            const std::uint8_t* in = &frame.pixels[Framebuffer::index(0, y)];
            const std::uint8_t* was = before != nullptr ? &before->pixels[Framebuffer::index(0, y)] : nullptr;
            Uint32* const row =
                reinterpret_cast<Uint32*>(out) + static_cast<std::ptrdiff_t>(y - area.y) * scale_ * stride;
            const int first = area.x;
            const int last = area.x + area.w;
            switch (scale_) {
            case 1: scale_row<1>(in, was, first, last, 1, colours_, row, stride); break;
            case 2: scale_row<2>(in, was, first, last, 2, colours_, row, stride); break;
            case 3: scale_row<3>(in, was, first, last, 3, colours_, row, stride); break;
            case 4: scale_row<4>(in, was, first, last, 4, colours_, row, stride); break;
            default: scale_row<0>(in, was, first, last, scale_, colours_, row, stride); break;
            }
        }
        return;
    }
    // Any other size, or a pixel format of another width: each window pixel looks up
    // the screen pixel it shows, a row at a time.
    int previous_source = -1;
    const Uint8* previous = nullptr;
    for (int y = ys.begin; y < ys.end; ++y) {
        Uint8* const row = out + static_cast<std::ptrdiff_t>(y - ys.begin) * pitch;
        const int source = source_row_[static_cast<std::size_t>(y)];
        if (source == previous_source) {
            std::memcpy(row, previous,
                        static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes));  // the row above, scaled up
            continue;
        }
        const std::uint8_t* in = &frame.pixels[Framebuffer::index(0, source)];
        Uint32* target = bytes == 4 ? reinterpret_cast<Uint32*>(row) : line_.data();
        for (int x = xs.begin; x < xs.end; ++x) {
            target[x - xs.begin] = colours_[in[source_column_[static_cast<std::size_t>(x)]] & 0x0F];
        }
        if (bytes != 4) {
            SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_ARGB8888, line_.data(), width * 4, format, row,
                              static_cast<int>(pitch));
        }
        previous_source = source;
        previous = row;
    }
}

// Where the screen's `area` lands in the window: nothing when it covers no window pixel.
std::optional<SDL_Rect> Window::window_rect(const Rect& area) const
{
    const Span xs = scaled_span(area.x, area.x + area.w, kWidth, place_.w);
    const Span ys = scaled_span(area.y, area.y + area.h, kHeight, place_.h);
    if (xs.end <= xs.begin || ys.end <= ys.begin) {
        return std::nullopt;
    }
    return SDL_Rect{place_.x + xs.begin, place_.y + ys.begin, xs.end - xs.begin, ys.end - ys.begin};
}

namespace {

// The part of `area` where `frame` and `before` differ, as the smallest rectangle that
// holds every difference; nothing when they are the same there.
std::optional<Rect> differing(const Framebuffer& frame, const Framebuffer& before, const Rect& area)
{
    int top = -1;
    int bottom = -1;
    int left = area.x + area.w;
    int right = area.x - 1;
    for (int y = area.y; y < area.y + area.h; ++y) {
        const std::uint8_t* now = &frame.pixels[Framebuffer::index(0, y)];
        const std::uint8_t* was = &before.pixels[Framebuffer::index(0, y)];
        int first = area.x;
        while (first < area.x + area.w && now[first] == was[first]) {
            ++first;
        }
        if (first == area.x + area.w) {
            continue;
        }
        int last = area.x + area.w - 1;
        while (now[last] == was[last]) {
            --last;
        }
        top = top < 0 ? y : top;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0) {
        return std::nullopt;
    }
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// Scales the screen's `area` into the surface and notes the window pixels it covered.
// With `before`, what the window shows now, only the pixels that changed are written.
void Window::paint(const Framebuffer& frame, const Rect& area, const Framebuffer* before, std::vector<SDL_Rect>& sent)
{
    const auto where = window_rect(area);
    if (!where) {
        return;
    }
    const int bytes = surface_->format->BytesPerPixel;
    Uint8* const out = static_cast<Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(where->y) * surface_->pitch +
        static_cast<std::ptrdiff_t>(where->x) * bytes;
    scale_into(frame, area, before, out, surface_->pitch, bytes, surface_->format->format);
    sent.push_back(*where);
}

// Sends the screen's `areas` through the presenter (all of the window when `whole`,
// its letterbox black), each as an image of its own.
void Window::present(const Framebuffer& frame, const std::vector<Rect>& areas, bool whole)
{
    // The places to send: all of the window, or the changed areas cut to the rows and
    // columns that differ from what the window shows (a tile is marked for any change
    // in it, and a word changes only its strokes).
    std::vector<std::pair<Rect, SDL_Rect>> places;
    std::size_t pixels = 0;
    if (whole) {
        places.emplace_back(Rect{0, 0, kWidth, kHeight}, SDL_Rect{0, 0, view_w_, view_h_});
    } else {
        for (const Rect& changed : areas) {
            const auto area = shown_ ? differing(frame, *shown_, changed) : changed;
            if (const auto where = area ? window_rect(*area) : std::nullopt) {
                places.emplace_back(*area, *where);
            }
        }
    }
    for (const auto& [area, where] : places) {
        pixels += static_cast<std::size_t>(where.w) * static_cast<std::size_t>(where.h);
    }
    if (places.empty()) {
        return;
    }
    if (!presenter_->begin(pixels)) {
        // The server would not take a larger buffer: SDL's surface from now on.
        presenter_.reset();
        whole_ = true;
        take_surface();
        return;
    }
    for (const auto& [area, where] : places) {
        Uint32* const image = presenter_->image(where);
        if (image == nullptr) {
            continue;
        }
        if (whole) {
            // The letterbox black, the screen in its place.
            std::fill_n(image, pixels, colours_[0]);
            const auto at = static_cast<std::ptrdiff_t>(place_.y) * view_w_ + place_.x;
            scale_into(frame, area, nullptr, reinterpret_cast<Uint8*>(image + at), std::ptrdiff_t{view_w_} * 4, 4, 0);
        } else {
            scale_into(frame, area, nullptr, reinterpret_cast<Uint8*>(image), std::ptrdiff_t{where.w} * 4, 4, 0);
        }
    }
    presenter_->send();
}

// Copies the screen's `area` into what the window shows.
void Window::remember(const Framebuffer& frame, const Rect& area)
{
    for (int y = area.y; y < area.y + area.h; ++y) {
        const auto start = Framebuffer::index(area.x, y);
        std::memcpy(&shown_->pixels[start], &frame.pixels[start], static_cast<std::size_t>(area.w));
    }
}

void Window::paint_all(const Framebuffer& frame)
{
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    std::vector<SDL_Rect> ignored;
    paint(frame, Rect{0, 0, kWidth, kHeight}, nullptr, ignored);
    whole_ = false;
}

void Window::show(const Framebuffer& frame, const FrameChanges& changes)
{
    if (!take_surface()) {
        return;
    }
    const bool whole = whole_ || !shown_;
    if (!shown_) {
        shown_ = std::make_unique<Framebuffer>();
    }
    if (presenter_) {
        const std::vector<Rect> areas = whole ? std::vector<Rect>{} : changed_areas(changes);
        present(frame, areas, whole);
        if (presenter_) {
            whole_ = false;
            if (whole) {
                shown_->pixels = frame.pixels;
            } else {
                for (const Rect& area : areas) {
                    remember(frame, area);
                }
            }
            return;
        }
    }
    std::vector<SDL_Rect> sent;
    if (SDL_MUSTLOCK(surface_)) {
        SDL_LockSurface(surface_);
    }
    if (whole_ || whole) {
        paint_all(frame);
        shown_->pixels = frame.pixels;
    } else {
        for (const Rect& area : changed_areas(changes)) {
            paint(frame, area, shown_.get(), sent);
            remember(frame, area);
        }
    }
    if (SDL_MUSTLOCK(surface_)) {
        SDL_UnlockSurface(surface_);
    }
    const int updated = whole ? SDL_UpdateWindowSurface(window_.get())
        : sent.empty()        ? 0
                              : SDL_UpdateWindowSurfaceRects(window_.get(), sent.data(), static_cast<int>(sent.size()));
    note_update(updated);
}

void Window::redraw()
{
    if (const auto real = x11_window_size(window_.get())) {
        visible_ = *real;
    }
    if (!take_surface()) {
        return;
    }
    if (presenter_) {
        // The server keeps no copy of what the window showed: all of it again.
        if (!shown_) {
            shown_ = std::make_unique<Framebuffer>();  // black until the first frame
        }
        present(*shown_, {}, true);
        if (presenter_) {
            whole_ = false;
            return;
        }
    }
    if (whole_) {
        // Resized (or never shown): paint it all again from what it showed.
        if (SDL_MUSTLOCK(surface_)) {
            SDL_LockSurface(surface_);
        }
        if (shown_) {
            paint_all(*shown_);
        } else {
            SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
        }
        if (SDL_MUSTLOCK(surface_)) {
            SDL_UnlockSurface(surface_);
        }
    }
    note_update(SDL_UpdateWindowSurface(window_.get()));
}

void Window::note_update(int result)
{
    // A display that refuses one frame refuses the next as well: say so once.
    if (result != 0 && !update_failure_reported_) {
        report_sdl_failure("cannot show the screen");
        update_failure_reported_ = true;
    }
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
    return kDefaultRefresh;
}

}  // namespace platform::sdl
