#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/entry.h"
#include "platform/host.h"
#include "platform/input/controller.h"
#include "platform/input/controller_cursor.h"
#include "platform/input/controller_arrivals.h"

namespace platform::sdl {

// The game controllers through SDL's game controller API, which names every pad's
// buttons by their place (its database knows the pads; told not to swap A and B on a
// pad that prints them the other way round), so A is the bottom face button and B, Start
// and the d-pad are the same on all of them. A controller plugged in during the run is
// opened as it comes, and a wait that sleeps wakes for it at once (controller_arrivals.h);
// one pulled out is let go. Its presses go to the game as entries (keyboard/controller.h),
// never as keys of their own: the d-pad and the stick move the cursor
// (keyboard/controller_cursor.h), as the pad's events tell, so a push between two looks
// still counts; A enters the cursor's cell, B and Start a press that names none.
class Controllers {
public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Takes a controller's event: arrivals, departures, buttons and the left stick.
    void handle(const SDL_Event& event);
    // The entries of the presses handled since the last call, in order, at `now`. Called
    // after each batch of events, and at every look: the directions pushed in a batch
    // move the cursor before its presses are entered (SDL sends a pad's buttons of one
    // moment in the order of their numbers, A first), and one held moves it on.
    std::vector<Entry> take_entries(Micros now);

    // The cursor's cell, and whether it moved since the last call.
    Cell cursor() const { return cursor_.cell(); }
    bool cursor_moved()
    {
        const bool moved = cursor_moved_;
        cursor_moved_ = false;
        return moved;
    }
    void centre_cursor();
    // The names of the buttons of the pad used last (or plugged in first).
    PadNames names() const;

    // How often a wait must look at the controllers, whose presses come through nothing
    // a wait can sleep on: often while one is plugged in, or for a moment after one may
    // have come; now and then to see one come where arrivals cannot wake a wait; else
    // never.
    std::optional<Micros> poll_interval(Micros now) const;
    // Readable when a controller may have come (-1: never); then arrived(now).
    int arrival_fd() const { return arrivals_.fd(); }
    void arrived(Micros now);

    bool any() const { return !open_.empty(); }

private:
    struct Close {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    struct Pad {
        std::unique_ptr<SDL_GameController, Close> controller;
        PadState state;  // as its events leave it
        PadState pushed;  // and with every direction pushed in this batch of events
    };
    void open(int device_index);
    void pushed(Pad& pad);
    static int SDLCALL watch_arrivals(void* self, SDL_Event* event);

    bool initialised_ = false;
    ControllerArrivals arrivals_;
    Micros looking_until_ = 0;  // polling often after an arrival, until SDL has opened it
    std::map<SDL_JoystickID, Pad> open_;
    std::vector<PadButton> presses_;
    ControllerCursor cursor_;
    bool cursor_moved_ = false;
    SDL_JoystickID last_used_ = -1;
};

}  // namespace platform::sdl
