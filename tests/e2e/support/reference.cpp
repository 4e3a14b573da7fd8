#include "support/reference.h"

#include <stdexcept>

#include "match/board.h"
#include "match/computer.h"
#include "platform/console.h"
#include "platform/machine/machine.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/program.h"
#include "screens/board_screen.h"
#include "screens/credit_screen.h"
#include "screens/front_page.h"

namespace e2e {

namespace {

// A headless machine in graphics mode for one drawing.
class Drawing {
public:
    Drawing()
    {
        std::int16_t driver = DETECT;
        std::int16_t mode = 0;
        initgraph(&driver, &mode, "");
        if (graphresult() != grOk) {
            throw std::runtime_error("the headless machine has no graphics");
        }
    }

    // The screen as it stands at the first wait point of what `draw` runs, or at its
    // end when it does not wait: a screen's static picture, before any animation.
    Frame at_first_wait(void (*draw)())
    {
        Frame frame;
        machine_.on_wait = [&](platform::WaitKind) {
            if (!frame) {
                frame = std::make_unique<platform::Framebuffer>(machine_.kernel().framebuffer());
            }
        };
        host_.add_key({' ', 0});  // so that the screen ends at its first look at the keyboard
        try {
            draw();
        } catch (const platform::ProgramExit&) {
        }
        machine_.on_wait = nullptr;
        return frame ? std::move(frame) : now();
    }

    Frame now() { return std::make_unique<platform::Framebuffer>(machine_.kernel().framebuffer()); }

private:
    platform::HeadlessHost host_;
    platform::Machine machine_{host_};
};

}  // namespace

Frame title_screen()
{
    Drawing drawing;
    return drawing.at_first_wait(ShowFrontPage);
}

Frame board_screen(const Marks& marks)
{
    Drawing drawing;
    ShowBoard();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (marks[r][c] == 1) {  // the user's X, as the move draws it
                setcolor(LIGHTCYAN);
                settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 3);
                outtextxy(275 + 30 * c, 120 + 30 * r, "X");
            } else if (marks[r][c] == 2) {
                row = static_cast<std::int16_t>(r);
                col = static_cast<std::int16_t>(c);
                Print();
            }
        }
    }
    return drawing.now();
}

Frame credits_screen()
{
    Drawing drawing;
    return drawing.at_first_wait(MyCredit);
}

Frame console_text(int column, int row_number, const char* text)
{
    Drawing drawing;
    cleardevice();
    gotoxy(column, row_number);
    dos::printf("%s", text);
    return drawing.now();
}

}  // namespace e2e
