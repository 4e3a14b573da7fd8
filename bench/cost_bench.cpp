// What the game costs in CPU when waiting costs nothing: on the headless host every
// delay is free (a virtual clock), so what is left is the drawing, the presenting and
// the bookkeeping of the platform. Each figure is thread CPU time.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/scripted_run.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::duration;
using std::chrono::nanoseconds;

// A folder of its own for the credits file and its copy, removed at the end.
class Scratch {
public:
    Scratch()
    {
        std::string name = (fs::temp_directory_path() / "tictactoe-bench-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr)
            path_ = name;
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool has_text(const fs::path& file)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return !error && size > 0;
}

double seconds(nanoseconds span) { return duration<double>(span).count(); }

// One whole cycle of the ring animation a run; the time is that of the animation alone
// (from the poll before the cycle to the poll after it), the counter its cost a step.
void title_animation(benchmark::State& state)
{
    Scratch folder;
    double total_step_us = 0;
    for (auto _ : state) {
        const bench::RunTimes run = bench::scripted_run(bench::Part::title, {1, 0}, folder.path());
        if (run.exit_code != 0 || run.title_steps != 816) {
            state.SkipWithError("the title did not run one whole cycle");
            break;
        }
        const double span = seconds(run.title_animation_end - run.title_animation_start);
        state.SetIterationTime(span);
        total_step_us += span * 1e6 / static_cast<double>(run.title_steps);
    }
    state.counters["us_per_step"] = benchmark::Counter(total_step_us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(title_animation)->Name("title_cycle_816_steps")->UseManualTime()->Unit(benchmark::kMillisecond);

// One cycle of the credits' rain (41 frames) a run; the counter is its cost a frame.
void rain(benchmark::State& state)
{
    Scratch folder;
    double total_frame_us = 0;
    for (auto _ : state) {
        const bench::RunTimes run = bench::scripted_run(bench::Part::credits, {0, 41}, folder.path());
        if (run.exit_code != 0 || run.rain_frames != 41) {
            state.SkipWithError("the credits did not run 41 frames");
            break;
        }
        const double span = seconds(run.rain_end - run.rain_start);
        state.SetIterationTime(span);
        total_frame_us += span * 1e6 / static_cast<double>(run.rain_frames);
    }
    state.counters["us_per_frame"] = benchmark::Counter(total_frame_us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(rain)->Name("rain_41_frames")->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole program, from graphics start-up to the credits file: one cycle of the title,
// a match played cell by cell, one cycle of the rain, the file and its copy written.
void whole_run(benchmark::State& state)
{
    Scratch folder;
    for (auto _ : state) {
        const bench::RunTimes run = bench::scripted_run(bench::Part::whole_program, {1, 41}, folder.path());
        if (run.exit_code != 0 || !has_text(folder.path() / "desktop" / "TicTacToe.txt")) {
            state.SkipWithError("the whole run did not end with the credits file written");
            break;
        }
        state.SetIterationTime(seconds(run.end - run.start));
    }
}
BENCHMARK(whole_run)->Name("whole_run_title_to_file")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
