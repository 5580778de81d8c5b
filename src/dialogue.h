// The console dialogue: R1 and R2 once, then the coil's voltage, current and
// angle in each iteration, three result lines, and the continue question.
#pragma once

#include <array>

#include "console/console.h"
#include "texts/explanations.h"
#include "texts/texts.h"

namespace coilcalc {

// Exit statuses when the input ends where an answer is needed.
inline constexpr int status_input_ended = 1;
inline constexpr int status_done = 0;
// The input cannot be read: it is UTF-16.
inline constexpr int status_unusable_input = 2;

// The order in which the dialogue takes the values of the answers, which
// decides the answer whose overflow stops the run: R1 and R2 each as soon as
// it is read, the coil's three once all three are in.
inline constexpr std::array<Prompt, 2> resistor_conversion_order = {ask_r1, ask_r2};
inline constexpr std::array<Prompt, 3> coil_conversion_order = {ask_coil_voltage, ask_angle, ask_coil_current};

// Runs the whole dialogue and returns the exit status: 0 after the last
// iteration, or when the input ends at the continue question; 1 when it ends
// at any other prompt; 2 when the input is UTF-16, with a line on standard
// error that says how to save the answers instead; 3 at a fault, after the
// output written so far, the fault line and the termination line. The
// square-root messages and those lines go to `errors`, each after the
// output has been flushed; the output is flushed before it returns. With
// `notices`, for a person reading standard error at the terminal the
// answers are typed at, a line there after each answer that was not read
// as typed (before the next prompt, or the result lines), and after the
// fault's two lines its explanation, in the words of texts/explanations.h.
int run_dialogue(LineReader& input, Output& output, const ErrorStream& errors, const Texts& texts,
                 WordsEncoder notices = nullptr);

}  // namespace coilcalc
