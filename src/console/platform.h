// What differs between the platforms the program is built for: the calls
// behind the standard streams, and what a run needs on a terminal. Each
// platform's part is one file, chosen by the build: platform_posix.cpp,
// platform_windows.cpp and platform_web.cpp (the WebAssembly builds).
#pragma once

#include "console.h"
#include "texts/texts.h"

namespace coilcalc::platform {

// The calls for a standard descriptor: 0, 1 or 2.
ReadCall read_call(int fd) noexcept;
WriteCall write_call(int fd) noexcept;

// Sets the run up for what its standard streams are, once, before the
// dialogue, and returns the texts for standard output: the code page 866
// bytes, unless it is a terminal that shows other ones. On a terminal the
// answers may then be read through the line editor.
Texts start(LineReader& input);

}  // namespace coilcalc::platform
