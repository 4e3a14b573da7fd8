#pragma once

// The whole program, phase after phase, exactly once each: what `main` runs on the
// executable's host, and what the benchmarks time as a whole run.
void TicTacToe();
