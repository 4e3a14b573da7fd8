#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/chained_watch.h"

namespace {

using Hook = std::function<void(int)>;

TEST(ChainedWatch, TheFirstWatcherIsToldFirstAndKeepsItsHookWhenTheSecondGoes)
{
    std::vector<std::string> told;
    Hook hook = [&](int n) { told.push_back("first " + std::to_string(n)); };
    {
        const platform::ChainedWatch<int> second(hook, [&](int n) { told.push_back("second " + std::to_string(n)); });
        hook(1);
    }
    hook(2);
    EXPECT_EQ(told, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

TEST(ChainedWatch, OnAnEmptyHookItWatchesAloneAndLeavesItEmpty)
{
    int seen = 0;
    Hook hook;
    {
        const platform::ChainedWatch<int> watch(hook, [&](int n) { seen += n; });
        hook(5);
    }
    EXPECT_EQ(seen, 5);
    EXPECT_FALSE(hook);
}

}  // namespace
