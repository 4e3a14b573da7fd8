#pragma once

#include <cstdint>
#include <string_view>

#include "platform/present/canvas_update.h"

// The calls from the program into the browser half of the web host (web_host.js).
// The two that sleep suspend the program (-sASYNCIFY) and let the browser run until
// they return.
namespace platform::browser {

double now_ms();  // performance.now(): milliseconds since the page started loading

// False when the page has no canvas that can be drawn on.
bool open_canvas();
void close_canvas();

// Draws the update's rectangles on the canvas; the display shows them at its next
// refresh. `frame` is the screen's 640x480 colour indices, which a test of the page
// may read at each showing.
void show(const std::uint8_t* frame, const CanvasUpdate& update);

// The next key or entry the page handed in (page_input.h), or -1 when none is waiting.
int take_key();

// Sleeps `milliseconds` (infinity: until a key, with `until_key`), or less when
// `until_key` and a key arrives.
void sleep_for(double milliseconds, bool until_key);

// Lets the browser run its event loop once, without the timer clamp.
void yield_to_browser();

// Tells the page that the program starts a key read, with echo (getche) or without.
void key_read_started(bool echo);

// What the game waits for, for the page's help line.
void show_hint(std::string_view hint);
// The board the game holds, for the page's cell pad: nine of 'X', 'O' and '-' (or ' ')
// for an empty cell, row by row.
void show_board(std::string_view cells);

void start_tone(unsigned hz);
void stop_tone();

void clear_text();
void write_text(std::string_view text);

// Hands the page a sentence of the narrator, for its live region and its speech;
// `clears`: what is still waiting to be spoken is no longer true.
void say(std::string_view text, bool urgent, bool clears);

// Tells the page that the program has ended, where the credits file was written, where
// the recording of the run's keys is, and the run as a run text, to share (each empty
// when there is none).
void run_ended(int exit_code, const char* credits_path, const char* recording_path, const char* run_text);

// A line for the page to show: why the run it asked to play back is played as a new one.
void notice(const char* line);

}  // namespace platform::browser
