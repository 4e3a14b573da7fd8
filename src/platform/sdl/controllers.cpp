#include "platform/sdl/controllers.h"

#include <SDL.h>

#include <cmath>

#include "platform/sdl/sdl_error.h"

namespace platform::sdl {

namespace {

// A press is felt within a display's refresh, and a controller plugged in within a
// quarter of a second where nothing wakes a wait for it, at the cost of that many
// wake-ups of a game that waits.
constexpr Micros kPollWithController = 16'000;
constexpr Micros kPollForController = 250'000;
// After a device node comes, the system may take a moment (udev's rules) before SDL
// sees a controller there.
constexpr Micros kLookAfterArrival = 1'500'000;

PadButton button_of(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    default: return PadButton::other;
    }
}

bool* dpad_of(PadState& state, Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return &state.up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return &state.down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return &state.left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return &state.right;
    default: return nullptr;
    }
}

double* stick_of(PadState& state, Uint8 axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return &state.stick_x;
    case SDL_CONTROLLER_AXIS_LEFTY: return &state.stick_y;
    default: return nullptr;
    }
}

double axis_value(Sint16 value) { return value / 32767.0; }

PadState state_of(SDL_GameController* controller)
{
    const auto held = [controller](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    const auto axis = [controller](SDL_GameControllerAxis which) {
        return axis_value(SDL_GameControllerGetAxis(controller, which));
    };
    return {held(SDL_CONTROLLER_BUTTON_DPAD_UP),   held(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
            held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            axis(SDL_CONTROLLER_AXIS_LEFTX),       axis(SDL_CONTROLLER_AXIS_LEFTY)};
}

}  // namespace

Controllers::Controllers()
{
#ifndef SDL_JOYSTICK_DISABLED  // an SDL built without controllers
    // A game is played in the window that has the focus, but a pad held while another
    // window is in front is still the player's.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A by its place, the bottom face button, as the browser reports it: not the button
    // printed "A", which is the right one on some pads.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!initialised_)
        report_sdl_failure("no game controllers");  // the keyboard plays on
    else
        SDL_AddEventWatch(watch_arrivals, this);
#endif
}

Controllers::~Controllers()
{
    open_.clear();
    if (initialised_) {
        SDL_DelEventWatch(watch_arrivals, this);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// Called for every event as it is queued, on the thread that queues it.
int SDLCALL Controllers::watch_arrivals(void* self, SDL_Event* event)
{
    if (event->type == SDL_CONTROLLERDEVICEADDED || event->type == SDL_JOYDEVICEADDED)
        static_cast<Controllers*>(self)->arrivals_.notify();
    return 0;
}

void Controllers::arrived(Micros now)
{
    if (arrivals_.drain())
        looking_until_ = now + kLookAfterArrival;
}

void Controllers::open(int device_index)
{
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        report_sdl_failure("a game controller could not be opened");
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Pad& pad = open_[id];
    pad.controller.reset(controller);
    pad.state = state_of(controller);
}

// A direction pressed right after a button, in the same batch of events, is the
// direction of that press (pressed together); one let go is not taken back from it.
void Controllers::direction_pressed(SDL_JoystickID pad, const PadState& now)
{
    for (Press& press : presses_) {
        if (press.pad != pad)
            continue;
        PadState& was = press.pointing;
        was.up = was.up || now.up;
        was.down = was.down || now.down;
        was.left = was.left || now.left;
        was.right = was.right || now.right;
        if (std::hypot(now.stick_x, now.stick_y) > std::hypot(was.stick_x, was.stick_y)) {
            was.stick_x = now.stick_x;
            was.stick_y = now.stick_y;
        }
    }
}

void Controllers::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: open_.erase(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const auto found = open_.find(event.cbutton.which); found != open_.end()) {
            PadState& state = found->second.state;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (bool* held = dpad_of(state, event.cbutton.button)) {
                *held = down;
                if (down)
                    direction_pressed(found->first, state);
            } else if (down) {
                presses_.push_back({found->first, button_of(event.cbutton.button), state});
            }
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (const auto found = open_.find(event.caxis.which); found != open_.end()) {
            if (double* value = stick_of(found->second.state, event.caxis.axis)) {
                *value = axis_value(event.caxis.value);
                direction_pressed(found->first, found->second.state);
            }
        }
        break;
    default: break;
    }
}

std::vector<Entry> Controllers::take_entries()
{
    std::vector<Entry> entries;
    for (const Press& press : presses_)
        if (const auto entry = pad_entry(press.button, press.pointing))
            entries.push_back(*entry);
    presses_.clear();
    return entries;
}

std::optional<Micros> Controllers::poll_interval(Micros now) const
{
    if (!initialised_)
        return std::nullopt;
    if (!open_.empty() || now < looking_until_)
        return kPollWithController;
    if (arrivals_.watches_devices())
        return std::nullopt;
    return kPollForController;
}

}  // namespace platform::sdl
