#include "platform/present/scaler.h"

#include <algorithm>
#include <cstring>

namespace platform::sdl {

namespace {

constexpr int kWidth = Framebuffer::width;
constexpr int kHeight = Framebuffer::height;

std::size_t bytes_of(int pixels) { return static_cast<std::size_t>(pixels) * sizeof(std::uint32_t); }

// A screen row of `count` pixels spread into a window row, each pixel N wide: N known
// when compiled, so each pixel's block is a few stores instead of a loop.
template <int N>
void spread_row(const std::uint8_t* in, int count, const std::array<std::uint32_t, 16>& colours, std::uint32_t* out)
{
    for (int x = 0; x < count; ++x, out += N) {
        const std::uint32_t colour = colours[in[x] & 0x0F];
        for (int k = 0; k < N; ++k) {
            out[k] = colour;
        }
    }
}

void spread_row(const std::uint8_t* in, int count, int n, const std::array<std::uint32_t, 16>& colours,
                std::uint32_t* out)
{
    switch (n) {
    case 1: spread_row<1>(in, count, colours, out); break;
    case 2: spread_row<2>(in, count, colours, out); break;
    case 3: spread_row<3>(in, count, colours, out); break;
    case 4: spread_row<4>(in, count, colours, out); break;
    default:
        for (int x = 0; x < count; ++x, out += n) {
            std::fill_n(out, n, colours[in[x] & 0x0F]);
        }
    }
}

}  // namespace

Span scaled_span(int first, int last, int screen, int scaled)
{
    // Scaled pixel d shows screen pixel floor(d * screen / scaled): the first d whose
    // screen pixel is at least p is ceil(p * scaled / screen).
    const auto first_showing = [&](int p) {
        return static_cast<int>((static_cast<long long>(p) * scaled + screen - 1) / screen);
    };
    return Span{first_showing(first), first_showing(last)};
}

void Scaler::fit(int w, int h)
{
    place_ = screen_rect(w, h);
    source_column_.resize(static_cast<std::size_t>(place_.w));
    for (int x = 0; x < place_.w; ++x) {
        source_column_[static_cast<std::size_t>(x)] = x * kWidth / place_.w;
    }
    source_row_.resize(static_cast<std::size_t>(place_.h));
    for (int y = 0; y < place_.h; ++y) {
        source_row_[static_cast<std::size_t>(y)] = y * kHeight / place_.h;
    }
    scale_ = place_.w % kWidth == 0 && place_.h == place_.w / kWidth * kHeight ? place_.w / kWidth : 0;
}

std::optional<SDL_Rect> Scaler::window_rect(const Rect& area) const
{
    const Span xs = scaled_span(area.x, area.x + area.w, kWidth, place_.w);
    const Span ys = scaled_span(area.y, area.y + area.h, kHeight, place_.h);
    if (xs.end <= xs.begin || ys.end <= ys.begin) {
        return std::nullopt;
    }
    return SDL_Rect{place_.x + xs.begin, place_.y + ys.begin, xs.end - xs.begin, ys.end - ys.begin};
}

void Scaler::scale(const Framebuffer& frame, const Rect& area, const std::array<std::uint32_t, 16>& colours,
                   Image out) const
{
    if (scale_ > 0) {
        // A whole multiple, the usual case: a screen row is spread into the first of its
        // window rows, and that row copied into the others.
        const int n = scale_;
        const int width = area.w * n;
        for (int y = area.y; y < area.y + area.h; ++y) {
            const std::uint8_t* in = &frame.pixels[Framebuffer::index(area.x, y)];
            std::uint32_t* const first = out.pixels + static_cast<std::ptrdiff_t>(y - area.y) * n * out.stride;
            spread_row(in, area.w, n, colours, first);
            for (int copy = 1; copy < n; ++copy) {
                std::memcpy(first + copy * out.stride, first, bytes_of(width));
            }
        }
        return;
    }
    // Any other size: each window pixel looks up the screen pixel it shows, a row at a
    // time; a row that shows the same screen row as the one above is a copy of it.
    const Span xs = scaled_span(area.x, area.x + area.w, kWidth, place_.w);
    const Span ys = scaled_span(area.y, area.y + area.h, kHeight, place_.h);
    int previous_source = -1;
    const std::uint32_t* previous = nullptr;
    for (int y = ys.begin; y < ys.end; ++y) {
        std::uint32_t* const row = out.pixels + static_cast<std::ptrdiff_t>(y - ys.begin) * out.stride;
        const int source = source_row_[static_cast<std::size_t>(y)];
        if (previous != nullptr && source == previous_source) {
            std::memcpy(row, previous, bytes_of(xs.end - xs.begin));
            continue;
        }
        const std::uint8_t* in = &frame.pixels[Framebuffer::index(0, source)];
        for (int x = xs.begin; x < xs.end; ++x) {
            row[x - xs.begin] = colours[in[source_column_[static_cast<std::size_t>(x)]] & 0x0F];
        }
        previous_source = source;
        previous = row;
    }
}

}  // namespace platform::sdl
