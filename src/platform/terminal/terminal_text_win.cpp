#include "platform/terminal/terminal_text.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <optional>

#include "platform/keyboard/pc_keys.h"
#include "platform/program.h"

namespace platform {

namespace {

constexpr KeyStroke kEndOfInput{26, 0};

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool is_usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The game is a windowed program, so it gets no console of its own. Started from a
// console (cmd, PowerShell, Windows Terminal) it takes that one for the streams that
// were not redirected, so its report and messages show there; started from Explorer
// there is none.
bool attach_parent_console()
{
    const bool have_out = is_usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool have_err = is_usable(GetStdHandle(STD_ERROR_HANDLE));
    const bool have_in = is_usable(GetStdHandle(STD_INPUT_HANDLE));
    if (have_out && have_err && have_in)
        return is_console(GetStdHandle(STD_OUTPUT_HANDLE)) || is_console(GetStdHandle(STD_INPUT_HANDLE));
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    FILE* reopened = nullptr;
    if (!have_out && freopen_s(&reopened, "CONOUT$", "w", stdout) == 0)
        SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
    if (!have_err && freopen_s(&reopened, "CONOUT$", "w", stderr) == 0)
        SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
    if (!have_in && freopen_s(&reopened, "CONIN$", "r", stdin) == 0)
        SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin))));
    return true;
}

// A key of the console as a PC keyboard gives it, or nothing for a key that types
// nothing by itself (Shift, Ctrl, Alt, Caps Lock...).
std::optional<KeyStroke> pc_key(const KEY_EVENT_RECORD& key)
{
    const bool alt = (key.dwControlKeyState & LEFT_ALT_PRESSED) != 0;
    const WORD vk = key.wVirtualKeyCode;
    if (alt && vk >= 'A' && vk <= 'Z')
        return pc::alt_letter(vk - 'A');
    if (alt && vk >= '0' && vk <= '9')
        return pc::alt_digit(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return pc::function_key(vk - VK_F1 + 1);
    switch (vk) {
    case VK_UP: return pc::extended(pc::kUp);
    case VK_DOWN: return pc::extended(pc::kDown);
    case VK_LEFT: return pc::extended(pc::kLeft);
    case VK_RIGHT: return pc::extended(pc::kRight);
    case VK_HOME: return pc::extended(pc::kHome);
    case VK_END: return pc::extended(pc::kEnd);
    case VK_PRIOR: return pc::extended(pc::kPgUp);
    case VK_NEXT: return pc::extended(pc::kPgDn);
    case VK_INSERT: return pc::extended(pc::kIns);
    case VK_DELETE: return pc::extended(pc::kDel);
    default: break;
    }
    const wchar_t typed = key.uChar.UnicodeChar;
    if (typed == 0)
        return std::nullopt;
    return pc::character(typed < 128 ? static_cast<std::uint8_t>(typed) : static_cast<std::uint8_t>('?'));
}

void write_all(HANDLE handle, std::string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
            return;
        text.remove_prefix(written);
    }
}

// Taken as the program starts, before anything is written (--help's text too).
[[maybe_unused]] const bool g_has_console = attach_parent_console();

}  // namespace

TerminalText::TerminalText(const QuitSignals& signals) : signals_(signals) {}

TerminalText::~TerminalText() = default;

void TerminalText::clear()
{
    unseen_.clear();
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!is_console(out) || !GetConsoleScreenBufferInfo(out, &info))
        return;
    // The visible part of the console, as on a terminal.
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
        DWORD done = 0;
        const COORD start{info.srWindow.Left, y};
        FillConsoleOutputCharacterW(out, L' ', static_cast<DWORD>(width), start, &done);
        FillConsoleOutputAttribute(out, info.wAttributes, static_cast<DWORD>(width), start, &done);
    }
    SetConsoleCursorPosition(out, COORD{info.srWindow.Left, info.srWindow.Top});
}

void TerminalText::write(std::string_view text)
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (is_usable(out))
        write_all(out, text);
    else
        unseen_.append(text);
}

KeyStroke TerminalText::read_key()
{
    if (signals_.pending() != 0)
        throw ProgramExit{exit_code_for_signal(signals_.pending())};
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in))
        return read_terminal_key();
    if (is_usable(in))
        return read_byte_key();
    // No console at all: the text is shown in a message box, and its OK is the key.
    if (!unseen_.empty()) {
        MessageBoxA(nullptr, unseen_.c_str(), "Tic Tac Toe", MB_OK | MB_ICONERROR);
        unseen_.clear();
    }
    return pc::character(pc::kEnter);
}

KeyStroke TerminalText::read_terminal_key()
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE watched[] = {static_cast<HANDLE>(signals_.ready_event()), in};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, watched, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0)
            throw ProgramExit{exit_code_for_signal(signals_.pending())};
        if (woken != WAIT_OBJECT_0 + 1)
            return kEndOfInput;
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(in, &record, 1, &read))
            return kEndOfInput;
        if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
            if (const auto key = pc_key(record.Event.KeyEvent))
                return *key;
        }
    }
}

KeyStroke TerminalText::read_byte_key()
{
    if (input_ended_)
        return kEndOfInput;
    // One byte at a time: what follows stays in the input for whoever reads next.
    unsigned char byte = 0;
    DWORD read = 0;
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1)
        return KeyStroke{byte, 0};
    input_ended_ = true;
    return kEndOfInput;
}

}  // namespace platform
