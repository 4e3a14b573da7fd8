#include "platform/system/quit_signals.h"

#include <windows.h>

#include <atomic>
#include <system_error>

namespace platform {

namespace {

// The numbers of the signals each console event stands for (see quit_signals.h).
constexpr int kInterrupt = 2;
constexpr int kHangUp = 1;
constexpr int kTerminate = 15;

// Windows ends the process as soon as the handler of these returns, and gives it a few
// seconds at most: the handler waits for the run to wind down, within that time.
constexpr DWORD kWindDownMs = 4000;

std::atomic<int> g_pending{0};
std::atomic<HANDLE> g_ready{nullptr};
std::atomic<HANDLE> g_arrived{nullptr};
std::atomic<HANDLE> g_ended{nullptr};

int signal_for(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return kInterrupt;
    case CTRL_CLOSE_EVENT: return kHangUp;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: return kTerminate;
    default: return 0;
    }
}

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI on_console_event(DWORD event)
{
    const int number = signal_for(event);
    if (number == 0) {
        return FALSE;
    }
    if (g_pending.load() == number) {
        // Asked twice: the program is not getting to its next wait; the default
        // handler ends it now.
        return FALSE;
    }
    g_pending = number;
    SetEvent(g_ready.load());
    SetEvent(g_arrived.load());
    if (number != kInterrupt) {
        WaitForSingleObject(g_ended.load(), kWindDownMs);
    }
    return TRUE;
}

HANDLE make_event(bool manual_reset)
{
    HANDLE event = CreateEventW(nullptr, manual_reset, FALSE, nullptr);
    if (event == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEvent");
    }
    return event;
}

}  // namespace

QuitSignals::QuitSignals()
{
    ready_event_ = make_event(true);
    arrived_event_ = make_event(false);
    stop_event_ = make_event(true);
    g_pending = 0;
    g_ready = ready_event_;
    g_arrived = arrived_event_;
    g_ended = stop_event_;
    watcher_ = std::thread([this] { watch(); });
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

QuitSignals::~QuitSignals()
{
    SetConsoleCtrlHandler(on_console_event, FALSE);
    // Also lets a handler that waits for the end of the run return.
    SetEvent(stop_event_);
    watcher_.join();
    g_ready = nullptr;
    g_arrived = nullptr;
    g_ended = nullptr;
    // A handler may still be running towards its return; the handles it holds stay
    // valid until the process ends.
}

int QuitSignals::pending() const { return g_pending; }

void QuitSignals::set_wake(std::function<void()> wake)
{
    const std::lock_guard lock(wake_mutex_);
    wake_ = std::move(wake);
}

void QuitSignals::watch()
{
    const HANDLE watched[] = {stop_event_, arrived_event_};
    while (WaitForMultipleObjects(2, watched, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        const std::lock_guard lock(wake_mutex_);
        if (wake_) {
            wake_();
        }
    }
}

}  // namespace platform
