#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <memory>
#include <optional>

#include "platform/entry.h"
#include "platform/host.h"

namespace platform::sdl {

// The game controllers through SDL's game controller API, which names every pad's
// buttons by their place (its database knows the pads), so A, B, Start and the d-pad
// are the same on all of them. A controller plugged in during the run is opened as it
// comes; one pulled out is let go. Its presses go to the game as entries
// (keyboard/controller.h), never as keys of their own.
class Controllers {
public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Takes a controller's event: the entry a button press makes, if any.
    std::optional<Entry> handle(const SDL_Event& event);

    // How often a wait must look at the controllers, whose events come through nothing
    // a wait can sleep on: often while one is plugged in, now and then to see one come;
    // never without controller support.
    std::optional<Micros> poll_interval() const;

private:
    struct Close {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    void open(int device_index);

    bool initialised_ = false;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Close>> open_;
};

}  // namespace platform::sdl
