/*
 * Keeps a grid of characters and a cursor, and feeds written text through it one character at a
 * time. Control characters move the cursor; others are stored at it. Reading back trims blanks, so
 * written trailing spaces are lost.
 */
#include "platform/headless/text_screen.h"

#include <algorithm>

namespace platform {

TextScreen::TextScreen() { clear(); }

void TextScreen::clear()
{
    for (auto& line : cells_)
        line.fill(' ');
    column_ = 0;
    row_ = 0;
}

void TextScreen::write(std::string_view text)
{
    for (const char ch : text)
        put(ch);
}

void TextScreen::put(char ch)
{
    switch (ch) {
    case '\n':
        column_ = 0;
        next_line();
        return;
    case '\r': column_ = 0; return;
    case '\b': column_ = std::max(0, column_ - 1); return;
    case '\a': return;
    case '\t':
        do
            put(' ');
        while (column_ % 8 != 0);
        return;
    default: break;
    }
    // The wrap waits for the next character: after 80 characters the cursor rests at column 80,
    // and a line break then moves down one row, not two.
    if (column_ == columns) {
        column_ = 0;
        next_line();
    }
    cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = ch;
    ++column_;
}

void TextScreen::next_line()
{
    if (row_ + 1 < rows) {
        ++row_;
        return;
    }
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_.back().fill(' ');
}

std::string TextScreen::line(int row) const
{
    const auto& cells = cells_.at(static_cast<std::size_t>(row));
    std::string text(cells.begin(), cells.end());
    // On a blank line the search gives npos, and adding 1 wraps to 0, erasing everything.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> TextScreen::lines() const
{
    std::vector<std::string> all;
    all.reserve(rows);
    for (int row = 0; row < rows; ++row)
        all.push_back(line(row));
    while (!all.empty() && all.back().empty())
        all.pop_back();
    return all;
}

}  // namespace platform
