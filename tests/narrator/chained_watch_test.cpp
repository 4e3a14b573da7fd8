/*
 * Checks that a ChainedWatch adds a member function to a std::function hook for as long as the
 * watch lives, and that its end leaves the hook as it was before, whether that was a callable or
 * empty.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/chained_watch.h"

namespace {

using Hook = std::function<void(int)>;

struct Watcher {
    std::vector<std::string>& told;
    void tell(int n) { told.push_back("second " + std::to_string(n)); }
};

TEST(ChainedWatch, TheFirstWatcherIsToldFirstAndKeepsItsHookWhenTheSecondGoes)
{
    std::vector<std::string> told;
    Hook hook = [&](int n) { told.push_back("first " + std::to_string(n)); };
    Watcher second{told};
    {
        // The inner block ends the watch before hook(2), so that call reaches the first watcher
        // alone.
        const platform::ChainedWatch<int, Watcher> watch(hook, second, &Watcher::tell);
        hook(1);
    }
    hook(2);
    EXPECT_EQ(told, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

TEST(ChainedWatch, OnAnEmptyHookItWatchesAloneAndLeavesItEmpty)
{
    std::vector<std::string> told;
    Watcher alone{told};
    Hook hook;
    {
        const platform::ChainedWatch<int, Watcher> watch(hook, alone, &Watcher::tell);
        hook(5);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"second 5"}));
    EXPECT_FALSE(hook);
}

}  // namespace
