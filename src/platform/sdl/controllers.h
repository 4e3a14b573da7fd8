#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/entry.h"
#include "platform/host.h"
#include "platform/keyboard/controller.h"
#include "platform/sdl/controller_arrivals.h"

namespace platform::sdl {

// The game controllers through SDL's game controller API, which names every pad's
// buttons by their place (its database knows the pads; told not to swap A and B on a
// pad that prints them the other way round), so A is the bottom face button and B, Start
// and the d-pad are the same on all of them. A controller plugged in during the run is
// opened as it comes, and a wait that sleeps wakes for it at once (controller_arrivals.h);
// one pulled out is let go. Its presses go to the game as entries (keyboard/controller.h),
// never as keys of their own, each pointing where the pad pointed at that press, as its
// events tell: a press and its direction held for a moment between two looks still count.
class Controllers {
public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Takes a controller's event: arrivals, departures, buttons and the left stick.
    void handle(const SDL_Event& event);
    // The entries of the presses handled since the last call, in order. Called after
    // each batch of events: a direction pressed in the same batch as A counts for it
    // (SDL sends a pad's buttons of one moment in the order of their numbers, A first).
    std::vector<Entry> take_entries();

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
        PadState state;
    };
    struct Press {
        SDL_JoystickID pad;
        PadButton button;
        PadState pointing;
    };
    void open(int device_index);
    void direction_pressed(SDL_JoystickID pad, const PadState& now);
    static int SDLCALL watch_arrivals(void* self, SDL_Event* event);

    bool initialised_ = false;
    ControllerArrivals arrivals_;
    Micros looking_until_ = 0;  // polling often after an arrival, until SDL has opened it
    std::map<SDL_JoystickID, Pad> open_;
    std::vector<Press> presses_;
};

}  // namespace platform::sdl
