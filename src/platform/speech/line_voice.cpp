#include <ostream>

#include "platform/speech/voice.h"

namespace platform {

namespace {

class LineVoice final : public Voice {
public:
    explicit LineVoice(std::ostream& out) : out_(out) {}
    void say(const Sentence& sentence) override { out_ << sentence.text << std::endl; }

private:
    std::ostream& out_;
};

}  // namespace

std::unique_ptr<Voice> line_voice(std::ostream& out) { return std::make_unique<LineVoice>(out); }

}  // namespace platform
