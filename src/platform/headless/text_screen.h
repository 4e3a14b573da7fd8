#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An 80x25 text screen as a terminal shows it: text written at the cursor, a line
// break to the start of the next line, a line that runs past column 80 going on in
// the next, and the whole screen scrolling up when the last line is passed.
class TextScreen {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    TextScreen();

    void clear();
    void write(std::string_view text);

    // Line `row` (0-based) without its trailing blanks.
    std::string line(int row) const;
    // Every line down to the last one that is not blank (none on a blank screen).
    std::vector<std::string> lines() const;

    int cursor_column() const { return column_; }  // 0-based
    int cursor_row() const { return row_; }

private:
    void put(char ch);
    void next_line();

    std::array<std::array<char, columns>, rows> cells_;
    int column_ = 0;
    int row_ = 0;
};

}  // namespace platform
