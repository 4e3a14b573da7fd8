#include "platform/images/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/replacement.h"

namespace platform {

namespace {

constexpr int kColours = 16;
// Browsers show a picture of 0 or 1 hundredths of a second for a tenth, so a frame
// is a single picture, and frames keep to the refreshes of a 50 Hz display: each is
// shown from the first refresh at or after its moment, and one replaced before then
// is never seen, as on such a display.
constexpr std::int64_t kRefreshUs = 20'000;
// The largest delay the GIF field holds that is whole refreshes (0xFFFF is not), so a
// long frame continued in more pictures never leaves a last one of under a refresh.
constexpr int kLongestDelay = 0xFFFE;  // in 1/100 s

std::int64_t next_refresh(std::int64_t us) { return (us + kRefreshUs - 1) / kRefreshUs * kRefreshUs; }

// The one rectangle round every pixel that differs.
GifAnimation::Rectangle changed_area(const Framebuffer& before, const Framebuffer& after)
{
    GifAnimation::Rectangle area;
    for (int y = 0; y < Framebuffer::height; ++y) {
        const auto* old_row = &before.pixels[Framebuffer::index(0, y)];
        const auto* new_row = &after.pixels[Framebuffer::index(0, y)];
        const auto first = std::mismatch(old_row, old_row + Framebuffer::width, new_row);
        if (first.first == old_row + Framebuffer::width)
            continue;
        int last = Framebuffer::width - 1;
        while (old_row[last] == new_row[last])
            --last;
        area.left = std::min(area.left, static_cast<int>(first.first - old_row));
        area.right = std::max(area.right, last);
        area.top = std::min(area.top, y);
        area.bottom = y;
    }
    return area;
}

std::int64_t centiseconds(std::int64_t us) { return us / 10'000; }

}  // namespace

// The file is written through a staged replacement rather than by giflib, which would
// write over the old animation in place (and make the file readable by its owner
// alone): a run that fails keeps the old one whole.
struct GifAnimation::File {
    explicit File(const std::filesystem::path& path) : replacement(path, dos::Keeping::written) {}

    dos::Replacement replacement;
    GifFileType* gif = nullptr;
    std::string lost;  // why a write failed, for the error giflib then reports

    static int put(GifFileType* gif, const GifByteType* bytes, int size)
    {
        auto* file = static_cast<File*>(gif->UserData);
        try {
            file->replacement.write(std::string_view(reinterpret_cast<const char*>(bytes), size));
        } catch (const std::runtime_error& failure) {
            file->lost = failure.what();
            return 0;
        }
        return size;
    }
};

GifAnimation::GifAnimation(const std::filesystem::path& file) : file_(std::make_unique<File>(file)), path_(file)
{
    int error = 0;
    file_->gif = EGifOpen(file_.get(), &File::put, &error);
    if (file_->gif == nullptr)
        throw std::runtime_error(file.string() + ": " + GifErrorString(error));
}

std::runtime_error GifAnimation::failure(int gif_error) const
{
    return std::runtime_error(file_->lost.empty() ? path_.string() + ": " + GifErrorString(gif_error) : file_->lost);
}

GifAnimation::~GifAnimation()
{
    if (file_->gif != nullptr)
        EGifCloseFile(file_->gif, nullptr);
}

void GifAnimation::add(const Framebuffer& frame, std::int64_t at_us)
{
    if (finished_)
        throw std::logic_error("GifAnimation::add after finish");
    const std::int64_t shown_at = next_refresh(at_us);
    if (pending_) {
        if (pending_->pixels == frame.pixels)
            return;
        // A frame that is replaced before a refresh shows it is never seen.
        if (shown_at > pending_at_)
            write_pending(shown_at);
    } else {
        pending_ = std::make_unique<Framebuffer>();
    }
    pending_->pixels = frame.pixels;
    pending_at_ = shown_at;
}

void GifAnimation::write_pending(std::int64_t until_us)
{
    GifFileType* gif = file_->gif;
    Rectangle area;
    bool changes_only = true;
    if (!shown_) {
        // The screen, the colour table, and the loop for ever (the NETSCAPE2.0 block).
        std::array<GifColorType, kColours> colours{};
        for (std::size_t n = 0; n < colours.size(); ++n)
            colours[n] = {static_cast<GifByteType>(kPalette[n] >> 16), static_cast<GifByteType>(kPalette[n] >> 8),
                          static_cast<GifByteType>(kPalette[n])};
        ColorMapObject* map = GifMakeMapObject(kColours, colours.data());
        if (map == nullptr)
            throw std::runtime_error(path_.string() + ": out of memory");
        EGifSetGifVersion(gif, true);
        const int put = EGifPutScreenDesc(gif, Framebuffer::width, Framebuffer::height, 4, 0, map);
        GifFreeMapObject(map);
        static constexpr GifByteType kNetscape[] = "NETSCAPE2.0";
        static constexpr GifByteType kLoopForEver[] = {1, 0, 0};
        if (put == GIF_ERROR || EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 3, kLoopForEver) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
            throw failure(gif->Error);
        shown_ = std::make_unique<Framebuffer>();
        area = {0, 0, Framebuffer::width - 1, Framebuffer::height - 1};
        changes_only = false;
    } else {
        area = changed_area(*shown_, *pending_);
    }
    if (area.empty())
        area = {0, 0, 0, 0};

    // A frame longer than a GIF delay holds is continued by pictures of one unchanged
    // pixel.
    std::int64_t delay = centiseconds(until_us) - written_cs_;
    do {
        const int this_delay = static_cast<int>(std::min<std::int64_t>(delay, kLongestDelay));
        write_image(area, this_delay, changes_only);
        written_cs_ += this_delay;
        delay -= this_delay;
        area = {0, 0, 0, 0};
        changes_only = true;
        shown_->pixels = pending_->pixels;
    } while (delay > 0);
}

void GifAnimation::write_image(const Rectangle& area, int delay, bool changes_only)
{
    GifFileType* gif = file_->gif;
    // The colours the picture needs. A picture of changes has, besides them, one index
    // that stands for "as it was" (transparent); when they are few, it brings a small
    // table of its own (the same colours) so its codes are shorter.
    std::array<int, kColours> local{};  // palette colour -> index in the picture, -1 unused
    local.fill(-1);
    std::vector<int> colours;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            const int colour = pending_->at(x, y) & 0x0F;
            if ((!changes_only || shown_->at(x, y) != pending_->at(x, y)) && local[colour] < 0) {
                local[colour] = static_cast<int>(colours.size());
                colours.push_back(colour);
            }
        }
    const std::size_t needed = colours.size() + (changes_only ? 1 : 0);
    int bits = 1;
    while ((std::size_t{1} << bits) < needed)
        ++bits;
    int transparent = NO_TRANSPARENT_COLOR;
    ColorMapObject* map = nullptr;
    if (bits < 4) {
        std::vector<GifColorType> table(std::size_t{1} << bits);
        for (std::size_t n = 0; n < colours.size(); ++n) {
            const auto rgb = kPalette[static_cast<std::size_t>(colours[n])];
            table[n] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                        static_cast<GifByteType>(rgb)};
        }
        map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
        if (map == nullptr)
            throw std::runtime_error(path_.string() + ": out of memory");
        if (changes_only)
            transparent = static_cast<int>(colours.size());
    } else {
        for (int n = 0; n < kColours; ++n)
            local[static_cast<std::size_t>(n)] = n;
        if (changes_only) {
            const auto free = std::find(local.begin(), local.end(), -1);
            (void)free;
            // The global table: a colour no changed pixel has is "as it was".
            std::array<bool, kColours> used{};
            for (const int colour : colours)
                used[static_cast<std::size_t>(colour)] = true;
            const auto unused = std::find(used.begin(), used.end(), false);
            if (unused != used.end())
                transparent = static_cast<int>(unused - used.begin());
        }
    }
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> own_map(map, GifFreeMapObject);

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    // giflib keeps a copy of a picture's own colour table until the next picture, but
    // forgets it without freeing it when that one has none.
    if (map == nullptr && gif->Image.ColorMap != nullptr) {
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, area.left, area.top, area.width(), area.height(), false, map) == GIF_ERROR)
        throw failure(gif->Error);
    std::vector<GifPixelType> line(static_cast<std::size_t>(area.width()));
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            const int colour = pending_->at(x, y) & 0x0F;
            const bool same = changes_only && shown_->at(x, y) == pending_->at(x, y);
            line[static_cast<std::size_t>(x - area.left)] =
                static_cast<GifPixelType>(same && transparent != NO_TRANSPARENT_COLOR ? transparent : local[colour]);
        }
        if (EGifPutLine(gif, line.data(), area.width()) == GIF_ERROR)
            throw failure(gif->Error);
    }
}

void GifAnimation::finish(std::int64_t end_us)
{
    if (finished_)
        return;
    finished_ = true;
    if (!pending_)
        throw std::runtime_error(path_.string() + ": no frame to write");
    // A last frame that no refresh before the end would show is left out, unless it is
    // the only one: that one is shown for a refresh at least.
    if (!shown_ || next_refresh(end_us) > pending_at_)
        write_pending(std::max(next_refresh(end_us), pending_at_ + kRefreshUs));
    GifFileType* gif = file_->gif;
    file_->gif = nullptr;
    int error = 0;
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw failure(error);
    file_->replacement.commit();
}

}  // namespace platform
