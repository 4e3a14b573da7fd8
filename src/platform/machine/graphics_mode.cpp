// Entering and leaving the graphics mode.

#include "platform/graphics.h"
#include "platform/machine/machine.h"

// Auto-detection finds the one adapter there is: VGA in its 640x480 16-colour mode.
// When no display can be had, the code is left pending for graphresult and, as the
// classic library does, also written into the driver number.
void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* pathtodriver)
{
    const int code = platform::Machine::current().open_graphics(pathtodriver != nullptr ? pathtodriver : "");
    if (code != 0) {
        if (graphdriver != nullptr)
            *graphdriver = static_cast<std::int16_t>(code);
        return;
    }
    if (graphdriver != nullptr)
        *graphdriver = VGA;
    if (graphmode != nullptr)
        *graphmode = VGAHI;
}

void closegraph() { platform::Machine::current().close_graphics(); }
