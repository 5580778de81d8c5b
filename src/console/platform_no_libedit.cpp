// A build without line editing: answers typed at a terminal are read as they
// come.

#include "console/platform_libedit.h"

namespace coilcalc::platform {

std::optional<LineEditor> load_line_editor() { return std::nullopt; }

}  // namespace coilcalc::platform
