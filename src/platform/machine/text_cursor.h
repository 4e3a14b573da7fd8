#pragma once

namespace platform {

// The console's text cursor on the 80x25 text window, 1-based as gotoxy counts.
struct TextCursor {
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    static constexpr int tab = 8;

    int column = 1;
    int row = 1;

    static bool inside(int column, int row) { return column >= 1 && column <= columns && row >= 1 && row <= rows; }

    // Moves the cursor past one character written to the console. The window does not
    // scroll on the graphics screen, so below its last line the cursor stays on it.
    void advance(unsigned char ch)
    {
        switch (ch) {
        case '\n':
            column = 1;
            next_line();
            break;
        case '\r': column = 1; break;
        case '\b':
            if (column > 1)
                --column;
            break;
        case '\a': break;
        case '\t':
            column = ((column - 1) / tab + 1) * tab + 1;
            if (column > columns) {
                column = 1;
                next_line();
            }
            break;
        default:
            if (++column > columns) {
                column = 1;
                next_line();
            }
        }
    }

private:
    void next_line()
    {
        if (row < rows)
            ++row;
    }
};

}  // namespace platform
