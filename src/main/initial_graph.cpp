#include "main/initial_graph.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/graphics.h"

// Graphics start-up by auto-detection. When it fails there is nothing the program can
// show, so it explains on the text screen, waits for a key and ends with exit code 1.
void InitialGraph()
{
    std::int16_t gdriver = DETECT, gmode, errorcode;

    initgraph(&gdriver, &gmode, "");
    errorcode = static_cast<std::int16_t>(graphresult());
    if (errorcode != grOk) {
        clrscr();
        dos::printf("Graphics error: %s\n", grapherrormsg(errorcode));
        dos::printf("\nPress any key to halt:");
        dos::printf("\n\nJust write the name of your current drive");
        dos::printf("\n\nIn function initgraph of function InitialGraph line number 1160");
        dos::printf("\n\nWrite--c:\\\\tc\\\\bgi or d:\\\\tc\\\\bgi or f:\\\\tc\\\\bgi or g:\\\\tc\\\\bgi");
        getch();
        dos::exit(1);
    }
}
