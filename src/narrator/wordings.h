#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace narrator {

// How a sentence is said: most are polite; the result of the match is urgent (a page
// puts it where a screen reader says it first), and none ever cuts another.
enum class Tone { polite, urgent, silent };

// One line of the table of wordings: what the game draws (or, between angle brackets, a
// moment the narrator finds itself), and what is said for it. "{}" in a sentence takes
// the values of that moment, in order.
struct Wording {
    std::string_view what;
    std::string_view said;
    Tone tone = Tone::polite;
    // It comes after a key that ended a screen: what is still waiting to be said of
    // that screen is no longer true, and goes.
    bool clears = false;
};

// The wording for a text the game drew or a <moment>; nullptr for a drawn text that has
// none, which is said as drawn.
const Wording* wording(std::string_view what);

// The sentence of `what` with its "{}" filled by `values` in order.
std::string fill(std::string_view sentence, std::initializer_list<std::string_view> values);

}  // namespace narrator
