/*
 * Lets the C++ program call JavaScript on the page. The JavaScript bodies in the unnamed namespace
 * work on Module['host'], and platform::browser wraps them in typed functions. Only numbers cross
 * over, so a bool goes as 0 or 1 and text as an address in wasm memory, read there into a string.
 * No state is kept here, but Module['host'] must exist before any call except now_ms and say.
 */
#include "platform/web/browser.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(double, js_now_ms, (), { return performance.now(); });
EM_JS(int, js_open_canvas, (), { return Module['host'].openDisplay() ? 1 : 0; });
EM_JS(void, js_close_canvas, (), { Module['host'].closeDisplay(); });
EM_JS(void, js_show, (const std::uint8_t* frame, const platform::CanvasRectangle* rectangles, std::size_t count,
                      const std::uint32_t* colours), {
    Module['host'].present(frame, rectangles, count, colours);
});
EM_JS(int, js_take_key, (), { return Module['host'].takeKey(); });
// The await suspends the whole C++ stack until the promise settles, so page events can run in the
// middle of this call.
EM_ASYNC_JS(void, js_sleep_for, (double ms, int until_key), { await Module['host'].sleep(ms, until_key !== 0); });
EM_ASYNC_JS(void, js_yield_to_browser, (), { await Module['host'].yieldToBrowser(); });
EM_JS(void, js_key_read_started, (int echo), { Module['host'].keyReadStarted(echo !== 0); });
EM_JS(void, js_show_hint, (const char* text, std::size_t length), {
    Module['host'].hint(UTF8ToString(text, length));
});
// Reads at most nine bytes and stops early at a zero byte.
EM_JS(void, js_show_board, (const char* cells), { Module['host'].board(UTF8ToString(cells, 9)); });
EM_JS(void, js_start_tone, (unsigned hz), { Module['host'].tone(hz); });
EM_JS(void, js_stop_tone, (), { Module['host'].silence(); });
EM_JS(void, js_clear_text, (), { Module['host'].clearText(); });
// Each byte becomes the character of the same code, 0 to 255, with no UTF-8 decoding: byte 0xE9
// gives U+00E9.
EM_JS(void, js_write_text, (const char* text, std::size_t length), {
    Module['host'].writeText(String.fromCharCode.apply(null, HEAPU8.subarray(text, text + length)));
});
// The page may leave onSay unset; the sentence is then dropped.
EM_JS(void, js_say, (const char* text, std::size_t length, int urgent, int clears), {
    if (Module['onSay']) Module['onSay'](UTF8ToString(text, length), urgent !== 0, clears !== 0);
});
EM_JS(void, js_run_ended, (int exit_code, const char* credits_path, const char* recording_path,
                           const char* run_text), {
    Module['host'].runEnded(exit_code, UTF8ToString(credits_path), UTF8ToString(recording_path),
                            UTF8ToString(run_text));
});
EM_JS(void, js_notice, (const char* line), { Module['host'].notice(UTF8ToString(line)); });
// clang-format on

}  // namespace

namespace platform::browser {

double now_ms() { return js_now_ms(); }
bool open_canvas() { return js_open_canvas() != 0; }
void close_canvas() { js_close_canvas(); }
void show(const std::uint8_t* frame, const CanvasUpdate& update)
{
    // No length goes with the colours: they hold width * height words for each rectangle in turn,
    // so one 16x16 rectangle means 256.
    js_show(frame, update.rectangles().data(), update.rectangles().size(), update.colours());
}
int take_key() { return js_take_key(); }
void sleep_for(double milliseconds, bool until_key) { js_sleep_for(milliseconds, until_key ? 1 : 0); }
void yield_to_browser() { js_yield_to_browser(); }
void key_read_started(bool echo) { js_key_read_started(echo ? 1 : 0); }
void show_hint(std::string_view hint) { js_show_hint(hint.data(), hint.size()); }
// The size is not passed on, so `cells` must hold nine characters or end in a zero byte.
void show_board(std::string_view cells) { js_show_board(cells.data()); }
void start_tone(unsigned hz) { js_start_tone(hz); }
void stop_tone() { js_stop_tone(); }
void clear_text() { js_clear_text(); }
void write_text(std::string_view text) { js_write_text(text.data(), text.size()); }
void say(std::string_view text, bool urgent, bool clears)
{
    js_say(text.data(), text.size(), urgent ? 1 : 0, clears ? 1 : 0);
}
void run_ended(int exit_code, const char* credits_path, const char* recording_path, const char* run_text)
{
    js_run_ended(exit_code, credits_path, recording_path, run_text);
}
void notice(const char* line) { js_notice(line); }

}  // namespace platform::browser
