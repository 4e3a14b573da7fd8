#include "platform/input/controllers.h"

#include <SDL.h>

#include <cmath>

#include "platform/input/controller.h"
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
    pad.state = pad.pushed = state_of(controller);
    cursor_moved_ = true;  // the cursor comes to the window
}

// A direction pushed in a batch of events counts for the cursor even when it is let go
// in the same batch; two pushed one after the other, the second before the batch's end,
// are one diagonal push (SDL sends the d-pad's buttons of one moment one by one).
void Controllers::pushed(Pad& pad)
{
    const PadState& now = pad.state;
    PadState& was = pad.pushed;
    was.up = was.up || now.up;
    was.down = was.down || now.down;
    was.left = was.left || now.left;
    was.right = was.right || now.right;
    if (std::hypot(now.stick_x, now.stick_y) > std::hypot(was.stick_x, was.stick_y)) {
        was.stick_x = now.stick_x;
        was.stick_y = now.stick_y;
    }
}

void Controllers::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        open_.erase(event.cdevice.which);
        cursor_moved_ = true;  // the cursor may be gone from the window
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const auto found = open_.find(event.cbutton.which); found != open_.end()) {
            Pad& pad = found->second;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (bool* held = dpad_of(pad.state, event.cbutton.button)) {
                *held = down;
                pushed(pad);
            } else if (down) {
                presses_.push_back(button_of(event.cbutton.button));
            }
            if (down)
                last_used_ = found->first;
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (const auto found = open_.find(event.caxis.which); found != open_.end()) {
            if (double* value = stick_of(found->second.state, event.caxis.axis)) {
                *value = axis_value(event.caxis.value);
                pushed(found->second);
            }
        }
        break;
    default: break;
    }
}

std::vector<Entry> Controllers::take_entries(Micros now)
{
    for (auto& [id, pad] : open_) {
        if (cursor_.follow(pad.pushed, now)) {
            cursor_moved_ = true;
            last_used_ = id;
        }
        pad.pushed = pad.state;
    }
    std::vector<Entry> entries;
    for (const PadButton button : presses_) {
        if (button == PadButton::a)
            entries.push_back(Entry::on(cursor_.cell()));
        else if (const auto entry = pad_entry(button, {}))
            entries.push_back(*entry);
    }
    presses_.clear();
    return entries;
}

void Controllers::centre_cursor()
{
    if (cursor_.cell() != Cell{})
        cursor_moved_ = true;
    cursor_.centre();
}

PadNames Controllers::names() const
{
    auto pad = open_.find(last_used_);
    if (pad == open_.end())
        pad = open_.begin();
    if (pad == open_.end())
        return {};
    switch (SDL_GameControllerGetType(pad->second.controller.get())) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return pad_names(PadMaker::playstation);
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
#if SDL_VERSION_ATLEAST(2, 24, 0)
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
#endif
        return pad_names(PadMaker::nintendo);
    default: return pad_names(PadMaker::other);
    }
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
