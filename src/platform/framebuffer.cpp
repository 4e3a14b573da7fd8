#include "platform/framebuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform {

namespace {

static_assert(std::endian::native == std::endian::little, "a row's first pixel is the low byte of its word");
static_assert(TileSet::tile == 2 * sizeof(std::uint64_t), "a tile's row is two words");

std::uint64_t load_word(const std::uint8_t* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The changed pixels of a tile, as the box around them (0 wide when none changed); the
// tile's rows in `taken` are made those of `pixels` on the way.
Box tile_change(const Framebuffer::Pixels& pixels, Framebuffer::Pixels& taken, int column, int band)
{
    constexpr int tile = TileSet::tile;
    int first_row = tile, last_row = -1, first_column = tile, last_column = -1;
    for (int row = 0; row < tile; ++row) {
        const std::size_t at = Framebuffer::index(column * tile, band * tile + row);
        const std::uint64_t left = load_word(&pixels[at]) ^ load_word(&taken[at]);
        const std::uint64_t right = load_word(&pixels[at + 8]) ^ load_word(&taken[at + 8]);
        if ((left | right) == 0)
            continue;
        std::memcpy(&taken[at], &pixels[at], tile);
        first_row = std::min(first_row, row);
        last_row = row;
        first_column = std::min(first_column, left != 0 ? std::countr_zero(left) / 8 : 8 + std::countr_zero(right) / 8);
        last_column =
            std::max(last_column, right != 0 ? 15 - std::countl_zero(right) / 8 : 7 - std::countl_zero(left) / 8);
    }
    if (last_row < 0)
        return Box{};
    return Box{column * tile + first_column, band * tile + first_row, last_column - first_column + 1,
               last_row - first_row + 1};
}

}  // namespace

std::size_t FrameChanges::pixels() const
{
    std::size_t total = 0;
    for (const Box& box : boxes_)
        total += static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height);
    return total;
}

bool FrameChanges::contains(int column, int band) const
{
    const int left = column * TileSet::tile, top = band * TileSet::tile;
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const Box& box) {
        return box.left < left + TileSet::tile && left < box.left + box.width && box.top < top + TileSet::tile &&
            top < box.top + box.height;
    });
}

// Each marked tile's changes make a box. Boxes side by side in a band that meet at the
// tile's edge and span the same rows are one, as are boxes stacked from one band into
// the next that meet there and span the same columns: a line or a filled rectangle is
// one box, whatever tiles it crosses, and no box holds a pixel more than the tiles'
// own boxes do.
FrameChanges Framebuffer::take_changes()
{
    constexpr int tile = TileSet::tile;
    std::vector<Box> boxes;
    // Room for a busy frame's boxes at once: growing one by one costs more than the rest.
    boxes.reserve(64);
    std::size_t above_begin = 0, above_end = 0;  // the band above's boxes in `boxes`
    for (int band = 0; band < TileSet::bands; ++band) {
        const std::size_t band_begin = boxes.size();
        for (std::uint64_t pending = changes.band(band); pending != 0; pending &= pending - 1) {
            const int column = std::countr_zero(pending);
            const Box box = tile_change(pixels, taken_, column, band);
            if (box.width == 0)
                continue;
            if (boxes.size() > band_begin) {
                Box& last = boxes.back();
                if (last.left + last.width == column * tile && box.left == column * tile && last.top == box.top &&
                    last.height == box.height) {
                    last.width += box.width;
                    continue;
                }
            }
            boxes.push_back(box);
        }
        // Boxes that begin at the band's top go on from one of the band above that ends
        // at its bottom, of the same columns.
        const int top = band * tile;
        std::size_t kept = band_begin;
        for (std::size_t n = band_begin; n < boxes.size(); ++n) {
            const Box box = boxes[n];
            const auto above = std::find_if(
                boxes.begin() + static_cast<std::ptrdiff_t>(above_begin),
                boxes.begin() + static_cast<std::ptrdiff_t>(above_end),
                [&](const Box& b) { return b.left == box.left && b.width == box.width && b.top + b.height == top; });
            if (box.top == top && above != boxes.begin() + static_cast<std::ptrdiff_t>(above_end)) {
                above->height += box.height;
                // Still open at the bottom of this band, if it reaches it: moved along
                // with this band's boxes below.
                if (above->top + above->height == top + tile) {
                    const Box grown = *above;
                    *above = Box{};
                    boxes[kept++] = grown;
                }
                continue;
            }
            boxes[kept++] = box;
        }
        boxes.resize(kept);
        above_begin = band_begin;
        above_end = kept;
    }
    // The grown boxes left empty behind them.
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const Box& box) { return box.width == 0; }), boxes.end());
    changes = TileSet{};
    return FrameChanges(std::move(boxes));
}

void Framebuffer::fill_rect(int left, int top, int right, int bottom, std::uint8_t colour)
{
    const auto fill_span = [&](int first, int last) {
        for (int y = top; y <= bottom; ++y)
            std::memset(&pixels[index(first, y)], colour, static_cast<std::size_t>(last - first) + 1);
    };
    if (colour != 0) {
        fill_span(left, right);
        touched(left, top, right, bottom);
        return;
    }
    const std::uint64_t columns = TileSet::columns_between(left, right);
    for (int band = top / TileSet::tile; band <= bottom / TileSet::tile; ++band) {
        const int band_top = std::max(top, band * TileSet::tile);
        const int band_bottom = std::min(bottom, band * TileSet::tile + TileSet::tile - 1);
        // Runs of tiles that are not black yet, each cut to the rectangle, found in
        // the band's bits rather than tile by tile.
        std::uint64_t pending = columns & ~black.band(band);
        while (pending != 0) {
            const int first_column = std::countr_zero(pending);
            const int end_column = first_column + std::countr_one(pending >> first_column);
            pending &= ~TileSet::columns_between(first_column * TileSet::tile, (end_column - 1) * TileSet::tile);
            const int first = std::max(left, first_column * TileSet::tile);
            const int last = std::min(right, end_column * TileSet::tile - 1);
            for (int y = band_top; y <= band_bottom; ++y)
                std::memset(&pixels[index(first, y)], 0, static_cast<std::size_t>(last - first) + 1);
            changes.mark_rect(first, band_top, last, band_bottom);
        }
        // The tiles the rectangle covers whole are black now.
        const int whole_left = (left + TileSet::tile - 1) / TileSet::tile;
        const int whole_right = (right + 1) / TileSet::tile - 1;
        const bool whole_height = band_top == band * TileSet::tile && band_bottom == band_top + TileSet::tile - 1;
        if (whole_height && whole_left <= whole_right)
            black.set_band(
                band,
                black.band(band) | TileSet::columns_between(whole_left * TileSet::tile, whole_right * TileSet::tile));
    }
}

}  // namespace platform
