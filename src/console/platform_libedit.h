// The line editor of a POSIX terminal: libedit, opened at run time. The
// build chooses its loader: platform_libedit.cpp where line editing is on,
// platform_no_libedit.cpp where it is left out.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>

#include "console/line_editor.h"

namespace coilcalc::platform {

// The editor, reading standard input and writing standard output, both of
// them terminals; nothing when the library or one of its entry points is
// missing.
std::optional<LineEditor> load_line_editor();

// Names the terminal on a descriptor as ttyname_r does: 0, or ERANGE where
// the name and its NUL do not fit in `size` bytes, or another error.
using TerminalNameCall = int (*)(int fd, char* name, std::size_t size);

// The terminal of a standard descriptor through a file description of its
// own, which is blocking: a parent may have made the one it shares with the
// program non-blocking, and the editor takes a read refused for that as the
// end of the input. Null where the terminal cannot be named or opened again.
// Built with the line editor only.
std::FILE* reopen_terminal(int fd, const char* mode, int flags, TerminalNameCall name_of);

}  // namespace coilcalc::platform
