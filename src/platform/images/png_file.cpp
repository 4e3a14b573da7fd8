#include "platform/images/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/replacement.h"

namespace platform {

namespace {

std::runtime_error png_error(const std::filesystem::path& file, const png_image& image)
{
    return std::runtime_error(file.string() + ": " + image.message);
}

// A unique_ptr skips its deleter for null, so a failed open never reaches fclose.
struct Closer {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, Closer>;

// The file as a C stream to read; a path of any characters, Windows' wide ones too.
Stream open_stream(const std::filesystem::path& file)
{
#ifdef _WIN32
    Stream stream(_wfopen(file.c_str(), L"rb"));
#else
    Stream stream(std::fopen(file.c_str(), "rb"));
#endif
    if (!stream)
        throw std::runtime_error(file.string() + ": " + std::strerror(errno));
    return stream;
}

}  // namespace

void write_png(const Framebuffer& frame, const std::filesystem::path& file)
{
    std::array<png_byte, std::size_t{16} * 3> colour_map{};
    for (std::size_t n = 0; n < kPalette.size(); ++n) {
        colour_map[n * 3] = static_cast<png_byte>(kPalette[n] >> 16);
        colour_map[n * 3 + 1] = static_cast<png_byte>(kPalette[n] >> 8);
        colour_map[n * 3 + 2] = static_cast<png_byte>(kPalette[n]);
    }
    std::vector<png_byte> indices(frame.pixels.begin(), frame.pixels.end());
    for (auto& index : indices)
        index &= 0x0F;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Framebuffer::width;
    image.height = Framebuffer::height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(kPalette.size());
    // Made whole in memory first and then staged, so the old picture goes only once the
    // new one is written whole; a picture is not worth a wait for the disk.
    dos::Replacement replacement(file, dos::Keeping::written);
    // Room for the largest picture there can be, so it is encoded in one pass; kept from
    // picture to picture, since a replay may write thousands.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    thread_local std::vector<png_byte> bytes;
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, indices.data(), Framebuffer::width,
                                   colour_map.data()))
        throw png_error(file, image);
    replacement.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), size));
    replacement.commit();
}

Framebuffer read_png(const std::filesystem::path& file)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const Stream stream = open_stream(file);
    if (!png_image_begin_read_from_stdio(&image, stream.get()))
        throw png_error(file, image);
    if (image.width != Framebuffer::width || image.height != Framebuffer::height) {
        png_image_free(&image);
        throw std::runtime_error(file.string() + ": not a 640x480 picture");
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw png_error(file, image);

    Framebuffer frame;
    for (std::size_t n = 0; n < frame.pixels.size(); ++n) {
        const std::uint32_t colour =
            (std::uint32_t{rgb[n * 3]} << 16) | (std::uint32_t{rgb[n * 3 + 1]} << 8) | rgb[n * 3 + 2];
        std::size_t index = 0;
        while (index < kPalette.size() && kPalette[index] != colour)
            ++index;
        if (index == kPalette.size())
            throw std::runtime_error(file.string() + ": a colour outside the 16 standard colours");
        frame.pixels[n] = static_cast<std::uint8_t>(index);
    }
    return frame;
}

}  // namespace platform
