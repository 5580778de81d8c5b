// The standard streams on Windows. Pipes and files carry the program's bytes
// unchanged, as on every other system; a console is written in UTF-16, so
// that the texts read as Russian whatever its code page, and the lines typed
// at it come back as the code page 866 bytes a file would hold.
#pragma once

#include "console.h"

namespace coilcalc::windows {

// Binary mode for the C runtime's standard streams: it then turns no line
// feed into CR LF and ends no input at a 1A of its own, so the program's own
// rules apply. Standard error is written through the runtime.
void use_binary_streams();

// The calls for a standard descriptor: the console's when it is a console,
// those of files and pipes otherwise.
ReadCall read_call(int fd) noexcept;
WriteCall write_call(int fd) noexcept;

}  // namespace coilcalc::windows
