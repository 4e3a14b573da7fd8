#pragma once

// Memory running out anywhere in a replay's life: its address space limited in steps,
// from where the program can just be loaded to where all of what it does fits. At every
// limit it must end with the one line that says so and exit code 2, never an abort or
// the name of an exception; and some limit must let it complete.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace faults {

// `arguments` follow the replay's name; `work` holds its standard error; `env` is added
// to its environment.
inline void expect_memory_to_run_out_in_one_line(const std::vector<std::string>& arguments,
                                                 const std::filesystem::path& work,
                                                 const std::map<std::string, std::optional<std::string>>& env = {})
{
    using namespace std::chrono_literals;
    int ran_out = 0;
    bool completed = false;
    for (long kib = 1024; kib <= 256 * 1024 && !completed; kib += 256) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        e2e::Launch launch;
        launch.argv = {"/usr/bin/prlimit", "--as=" + std::to_string(kib * 1024), TICTACTOE_REPLAY};
        launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
        launch.stdout_file = work / "stdout";
        launch.stderr_file = work / "stderr";
        launch.env = env;
        e2e::Process run(launch);
        const auto code = run.wait_for(60s);
        ASSERT_TRUE(code);
        const std::string errors = e2e::read_file(work / "stderr");
        if (*code == 127 && errors.find("error while loading shared libraries") != std::string::npos) {
            EXPECT_EQ(ran_out, 0) << "the loader failed with more memory than the program had before";
            continue;
        }
        if (*code == 0) {
            EXPECT_EQ(errors, "");
            completed = true;
            continue;
        }
        EXPECT_EQ(*code, 2) << errors;
        EXPECT_EQ(errors, "tictactoe-replay: memory ran out\n");
        ++ran_out;
    }
    EXPECT_GT(ran_out, 0) << "no limit made memory run out";
    EXPECT_TRUE(completed) << "no limit let the replay complete";
}

}  // namespace faults
