#pragma once

#include <string_view>

#include "platform/host.h"
#include "platform/present/canvas_update.h"

namespace platform {

// The machine as a web page shows it: the framebuffer on a canvas, the keys the page
// hands in, the speaker as a WebAudio square wave, and the text screen as text on the
// page. A wait suspends the program and gives the browser its event loop back, so a
// long wait never freezes the tab.
class WebHost final : public Host {
public:
    int open_display() override;
    void close_display() override;
    void present(const Framebuffer& frame, const FrameChanges& changes) override;
    // Every wake-up of a page costs the browser a task; the machine lets a short delay
    // sleep on to the display's next refresh instead.
    bool wakes_at_refresh() const override { return true; }

    void poll_events(Micros deadline, Wake wake, KeySink& keys) override;
    Micros now() override;
    std::int64_t calendar_seconds() override;

    void tone(unsigned hz) override;
    void silence() override;

    void clear_text() override;
    void write_text(std::string_view text) override;
    KeyStroke read_text_key() override;
    void show_hint(std::string_view hint) override;  // on the page's help line

private:
    void take_keys(KeySink& keys);

    CanvasUpdate update_;
    Micros last_yield_ = 0;  // when the browser last had its event loop
};

}  // namespace platform
