// The console dialogue: R1 and R2 once, then the coil's voltage, current and
// angle in each iteration, three result lines, and the continue question.
#pragma once

#include "console/console.h"
#include "texts/texts.h"

namespace coilcalc {

// Exit statuses when the input ends where an answer is needed.
inline constexpr int status_input_ended = 1;
inline constexpr int status_done = 0;

// Runs the whole dialogue and returns the exit status: 0 after the last
// iteration, or when the input ends at the continue question; 1 when it ends
// at any other prompt. Output is flushed before it returns.
int run_dialogue(LineReader& input, Output& output, const Texts& texts);

}  // namespace coilcalc
