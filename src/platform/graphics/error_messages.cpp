/*
 * Maps a graphics error code to its message text, reading no kernel state: the caller supplies the
 * font file name, and the one-argument overload in kernel.cpp passes the file tried last. The
 * driver name is fixed.
 */
#include <cstdint>
#include <string>

#include "platform/graphics/classic_numbers.h"
#include "platform/graphics/kernel.h"

namespace platform {

namespace {

// The display driver of the 640x480, 16-colour screen, as the messages name it.
constexpr std::string_view kDriverFile = "EGAVGA.BGI";

}  // namespace

std::string GraphicsKernel::error_message(int code, std::string_view font_file)
{
    // Copied into strings because the messages below are joined with +, which needs a std::string
    // beside the literals rather than a string_view.
    const std::string driver(kDriverFile);
    const std::string font(font_file);
    switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found (" + driver + ")";
    case grInvalidDriver: return "Invalid device driver file (" + driver + ")";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found (" + font + ")";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file (" + font + ")";
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidPrnInit: return "Invalid Printer Initialize";
    case grPrnNotLinked: return "Printer Module Not Linked";
    case grInvalidVersion: return "Invalid File Version Number";
    // Codes without a row, such as -15 in the gap between -14 and -16, end here. The cast wraps
    // negatives: -15 is shown as 65536 - 15 = 65521.
    default:
        // The code as the 16-bit word the kernel keeps it in.
        return "Graphics error (" + std::to_string(static_cast<std::uint16_t>(code)) + ")";
    }
}

}  // namespace platform
