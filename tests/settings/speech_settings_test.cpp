// How speech sounds, in the settings file: the rate, the voice and the language, each
// read, refused with one warning, written back only once chosen, and kept when a run
// changed it.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/settings/settings.h"

namespace platform {
namespace {

// One line of a settings file and all it should lead to. No rate, or an empty voice or language,
// means that none was chosen, which is also what a refused line leaves behind.
struct Line {
    const char* text;
    std::optional<int> rate;
    const char* voice;
    const char* language;
    const char* warning;  // nullptr: none
};

// The range takes in both ends, -100 and 100, and 101 is refused, not cut down to 100. A voice may
// contain a blank, but a tab and a control character alone are no name. Warnings start at the line
// number, as parse_settings is given text and knows no file name.
const Line kLines[] = {
    {"speech-rate = 0", 0, "", "", nullptr},
    {"speech-rate = -100", -100, "", "", nullptr},
    {"speech-rate = 100", 100, "", "", nullptr},
    {"speech-rate = 35", 35, "", "", nullptr},
    {"speech-rate = 101", std::nullopt, "", "",
     "1: speech-rate wants a whole number from -100 to 100; the default is used"},
    {"speech-rate = fast", std::nullopt, "", "",
     "1: speech-rate wants a whole number from -100 to 100; the default is used"},
    {"speech-rate = 1.5", std::nullopt, "", "",
     "1: speech-rate wants a whole number from -100 to 100; the default is used"},
    {"speech-voice = Alan Black", std::nullopt, "Alan Black", "", nullptr},
    {"speech-voice = female1", std::nullopt, "female1", "", nullptr},
    {"speech-voice =", std::nullopt, "", "", "1: speech-voice wants the name of a voice; the default is used"},
    {"speech-voice = \t\x01", std::nullopt, "", "", "1: speech-voice wants the name of a voice; the default is used"},
    {"speech-language = en", std::nullopt, "", "en", nullptr},
    {"speech-language = pt-BR", std::nullopt, "", "pt-BR", nullptr},
    {"speech-language = 1en", std::nullopt, "", "",
     "1: speech-language wants a language code such as en or pt-BR; the default is used"},
    {"speech-language = en_GB", std::nullopt, "", "",
     "1: speech-language wants a language code such as en or pt-BR; the default is used"},
};

TEST(SpeechSettings, AreReadOrRefusedInOneWarning)
{
    for (const Line& line : kLines) {
        std::vector<std::string> warnings;
        const Settings s = parse_settings(line.text, warnings).settings;
        // All three values are checked for each row, so a line for one of them must leave the
        // other two unset.
        EXPECT_EQ(s.speech_rate, line.rate) << line.text;
        EXPECT_EQ(s.speech_voice, line.voice) << line.text;
        EXPECT_EQ(s.speech_language, line.language) << line.text;
        EXPECT_EQ(warnings, line.warning ? std::vector<std::string>{line.warning} : std::vector<std::string>{})
            << line.text;
    }
}

TEST(SpeechSettings, AreWrittenOnlyOnceChosenAndReadBackTheSame)
{
    SettingsText file;
    const std::string plain = format_settings(file);
    // The line break ties the search to the start of a line, and the hyphen keeps the plain speech
    // setting from matching.
    EXPECT_EQ(plain.find("\nspeech-"), std::string::npos) << plain;

    file.settings.speech_rate = -20;
    file.settings.speech_voice = "Alan Black";
    file.settings.speech_language = "en-GB";
    const std::string text = format_settings(file);
    // Found as one piece, so the three must stand next to each other and in this order.
    EXPECT_NE(text.find("\nspeech-rate = -20\nspeech-voice = Alan Black\nspeech-language = en-GB\n"), std::string::npos)
        << text;
    std::vector<std::string> warnings;
    EXPECT_EQ(parse_settings(text, warnings).settings, file.settings);
    EXPECT_TRUE(warnings.empty());
}

TEST(SpeechSettings, AChangeForOneRunIsNotKeptUnlessSaved)
{
    Settings stored;
    stored.speech_rate = 10;
    Settings started = stored;
    started.speech_rate = 60;  // the command line's, for this run
    // Started is passed as the end too, so the run changed nothing: the stored 10 stays, and only
    // the save flag lets the 60 through.
    EXPECT_EQ(remembered(stored, started, started, false).speech_rate, 10);
    EXPECT_EQ(remembered(stored, started, started, true).speech_rate, 60);
}

}  // namespace
}  // namespace platform
