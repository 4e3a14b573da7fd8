#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/dos/console_stream.h"
#include "platform/dos/paths.h"
#include "platform/dos/stdio.h"

// The console's text, as the program wrote it, for as long as this lives.
struct CapturedConsole final : dos::ConsoleSink {
    void write_console(std::string_view written) override { text += written; }
    std::string text;
    dos::ConsoleOutput output{*this};
};

// A fixture whose drive E: and desktop folder are fresh folders of its own, with the
// streams as a program finds them at start.
class ScratchDrives : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the X's, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "dos-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        saved = dos::drives();
        dos::drives() = {root / "e", root / "desktop"};
        std::filesystem::create_directories(root / "e");
        std::filesystem::create_directories(root / "desktop");
        dos::reset_streams();
    }

    void TearDown() override
    {
        dos::reset_streams();
        dos::drives() = saved;
        std::filesystem::remove_all(root);
    }

    static std::string read_bytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void write_bytes(const std::filesystem::path& file, std::string_view bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    std::filesystem::path root;
    dos::Drives saved;
};
