// What differs between the platforms the program is built for: the calls
// behind the standard streams, the end of a run that cannot go on, and what
// a run needs on a terminal. Each platform's part is one file, chosen by the
// build: platform_posix.cpp, platform_windows.cpp and platform_web.cpp (the
// WebAssembly builds).
#pragma once

#include "console/console.h"
#include "texts/explanations.h"
#include "texts/texts.h"

namespace coilcalc::platform {

// The standard descriptors.
inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// The calls for a standard descriptor.
ReadCall read_call(int fd) noexcept;
WriteCall write_call(int fd) noexcept;

// Ends the process with this status at once: a write error on standard
// output leaves the run nothing to go on with.
[[noreturn]] void end_run(int status);

// Sets the run up for what its standard streams are, once, before the
// dialogue, and returns the texts for standard output: the code page 866
// bytes, unless it is a terminal that shows other ones, converted into
// `storage`. On a terminal the answers may then be read through the line
// editor.
Texts start(LineReader& input, TextStorage& storage);

// How the notices and explanations reach a person: when standard input and
// standard error are both terminals (whatever standard output is), the
// words as that terminal shows them; null otherwise, for files and pipes,
// which get nothing of them.
WordsEncoder notices();

}  // namespace coilcalc::platform
