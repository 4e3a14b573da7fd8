#include "platform/system/sleep.h"

#include <windows.h>
#include <timeapi.h>

#include <chrono>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {

namespace {

// A waitable timer for the sleeping thread. The high-resolution kind (Windows 10 1803
// and later) wakes within a fraction of a millisecond; where there is none, an
// ordinary one does, with the system's timer ticking every millisecond for as long as
// the program runs (timeBeginPeriod) instead of every 15.6, so that delay(5) still
// lasts 5 ms and not 15.
class SleepTimer {
public:
    SleepTimer()
    {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (timer_ == nullptr) {
            fine_ticks_ = timeBeginPeriod(1) == TIMERR_NOERROR;
            timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    ~SleepTimer()
    {
        if (timer_ != nullptr)
            CloseHandle(timer_);
        if (fine_ticks_)
            timeEndPeriod(1);
    }
    SleepTimer(const SleepTimer&) = delete;
    SleepTimer& operator=(const SleepTimer&) = delete;

    void sleep(std::int64_t micros)
    {
        if (micros <= 0)
            return;
        LARGE_INTEGER due{};
        due.QuadPart = -micros * 10;  // relative, in units of 100 ns
        if (timer_ != nullptr && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
            WaitForSingleObject(timer_, INFINITE);
        else
            Sleep(static_cast<DWORD>((micros + 999) / 1000));
    }

private:
    HANDLE timer_ = nullptr;
    bool fine_ticks_ = false;
};

SleepTimer& sleep_timer()
{
    thread_local SleepTimer timer;
    return timer;
}

std::int64_t steady_now()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void sleep_for(std::int64_t micros) { sleep_timer().sleep(micros); }

void sleep_until(std::int64_t moment) { sleep_timer().sleep(moment - steady_now()); }

}  // namespace platform
