#include "platform/input/controllers.h"

#include <SDL.h>

#include "platform/input/controller.h"
#include "platform/sdl/sdl_error.h"

namespace platform::sdl {

namespace {

// A press is felt within a display's refresh, and a controller plugged in within a
// quarter of a second, at the cost of that many wake-ups of a game that waits.
constexpr Micros kPollWithController = 16'000;
constexpr Micros kPollForController = 250'000;

PadButton button_of(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    default: return PadButton::other;
    }
}

double axis(SDL_GameController* controller, SDL_GameControllerAxis which)
{
    return SDL_GameControllerGetAxis(controller, which) / 32767.0;
}

PadState state_of(SDL_GameController* controller)
{
    const auto held = [controller](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    return {held(SDL_CONTROLLER_BUTTON_DPAD_UP),
            held(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
            held(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
            held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            axis(controller, SDL_CONTROLLER_AXIS_LEFTX),
            axis(controller, SDL_CONTROLLER_AXIS_LEFTY)};
}

}  // namespace

Controllers::Controllers()
{
#ifndef SDL_JOYSTICK_DISABLED  // an SDL built without controllers (the Windows build's)
    // A game is played in the window that has the focus, but a pad held while another
    // window is in front is still the player's.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!initialised_)
        report_sdl_failure("no game controllers");  // the keyboard plays on
#endif
}

Controllers::~Controllers()
{
    open_.clear();
    if (initialised_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Controllers::open(int device_index)
{
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        report_sdl_failure("a game controller could not be opened");
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    open_[id].reset(controller);
}

std::optional<Entry> Controllers::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: open_.erase(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (const auto found = open_.find(event.cbutton.which); found != open_.end())
            return pad_entry(button_of(event.cbutton.button), state_of(found->second.get()));
        break;
    default: break;
    }
    return std::nullopt;
}

std::optional<Micros> Controllers::poll_interval() const
{
    if (!initialised_)
        return std::nullopt;
    return open_.empty() ? kPollForController : kPollWithController;
}

}  // namespace platform::sdl
