#include <ostream>

#include "platform/speech/voice.h"

namespace platform {

namespace {

// A reader that went away (a closed pipe, a full disk) ends the narration, not the run.
class LineVoice final : public Voice {
public:
    LineVoice(std::ostream& out, std::ostream& errors) : out_(out), errors_(errors) {}

    void say(const Sentence& sentence) override
    {
        if (!out_)
            return;
        out_ << sentence.text << std::endl;
        if (!out_)
            errors_ << "tictactoe: the narration cannot be written to standard output; it stops here\n";
    }

private:
    std::ostream& out_;
    std::ostream& errors_;
};

}  // namespace

std::unique_ptr<Voice> line_voice(std::ostream& out, std::ostream& errors)
{
    return std::make_unique<LineVoice>(out, errors);
}

}  // namespace platform
