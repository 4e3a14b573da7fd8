#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/kernel.h"
#include "platform/machine/chained_watch.h"
#include "platform/machine/machine.h"
#include "platform/narration.h"
#include "narrator/wordings.h"

namespace narrator {

// Says a run as it happens, from what the game draws as text and the board it holds:
// each text as its wording has it, each new mark as a move (when it is drawn, or at the
// next wait point), the board on demand. It watches beside whatever watched the
// machine before it (the replay's recorder), which sees what it saw without it.
class Narrator final : public platform::Narration {
public:
    Narrator(platform::Machine& machine, platform::Say say);

    void read_board() override;
    void read_cell(int step) override;
    void repeat() override;
    void finished(const std::string& place) override;
    std::string cells() const override;

private:
    void drawn(const platform::TextDrawn& text);
    void waiting(platform::WaitKind kind);
    void check_board();
    void check_result();
    void entry_read();
    void refused(const Wording& wording);
    void say(const Wording& wording, std::string text);

    // Where the user's entry of a move stands, at the key reads of the narrator's watch.
    enum class Entry { none, row_asked, row_read, column_read };

    platform::Say say_;
    std::string board_;  // as cells() has it, once the match set it up (empty before)
    // The texts said since the last key read began, hashed: a screen draws a few dozen.
    std::array<std::uint32_t, 64> said_{};
    std::size_t said_count_ = 0;
    bool prompted_ = false;  // the user's move is asked for and not yet made
    bool over_ = false;  // the result is out
    bool credits_ = false;
    char last_mark_ = '-';  // the mark of the last move said  // the credits screen is being said
    Entry entry_ = Entry::none;
    int cell_ = -1;  // the cell last asked about with read_cell
    platform::Sentence last_;  // the last sentence said, for repeat()
    platform::ChainedWatch<const platform::TextDrawn&, Narrator> texts_;
    platform::ChainedWatch<platform::WaitKind, Narrator> waits_;
};

}  // namespace narrator
