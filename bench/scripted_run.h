#pragma once

#include <chrono>
#include <filesystem>

namespace bench {

// What a scripted run plays: how many whole cycles of the title's ring animation it
// watches before pressing a key (0: the key is there when the animation would start),
// and how many frames of the credits' rain.
struct Script {
    int title_cycles = 1;
    int rain_frames = 41;
};

// CPU time of this thread, in nanoseconds: a run on the virtual clock does nothing but
// compute, so this is what it costs.
std::chrono::nanoseconds thread_cpu_time();

// The moments (thread CPU time) a run passed its landmarks, and its exit code.
struct RunTimes {
    int exit_code = -1;
    std::chrono::nanoseconds start{}, title_animation_start{}, title_animation_end{}, rain_start{}, rain_end{}, end{};
    long title_steps = 0;  // delay(5) calls of the animation
    long rain_frames = 0;
};

enum class Part {
    whole_program,  // title to credits file, as the game's main runs it
    title,  // graphics start-up and the title screen
    credits,  // graphics start-up and the credits screen
};

// Runs the game's own routines on a fresh headless machine (virtual clock), typing each
// key when the program asks for one: the title's key after the planned cycles, the
// moves row by row and column by column (a refused cell costs a "please again"), any
// key at the result, the credits' key after the planned frames. The credits file goes
// into `folder`/e (drive E:) and its copy into `folder`/desktop.
RunTimes scripted_run(Part part, const Script& script, const std::filesystem::path& folder);

}  // namespace bench
