#pragma once

#include "replay/options.h"

namespace replay {

// Refuses, before anything is written, a replay whose outputs would overwrite its
// input or each other: the animation, the key file, the pictures of --shots, and the
// program's own files (the credits file and its copy) where dos::drives() maps them.
// Throws std::invalid_argument with one line naming both.
void refuse_clashes(const Options& options);

}  // namespace replay
