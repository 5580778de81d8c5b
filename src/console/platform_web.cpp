// The standard streams of the WebAssembly builds: the node runner's are
// node's own (web/node_streams.js), the page's what the page gives it
// (web/streams.js). Neither has a line editor: a terminal, which only the
// node runner can have, edits lines itself.

#include <unistd.h>

#include "console/platform.h"

namespace coilcalc::platform {

ReadCall read_call(int /*fd*/) noexcept { return ::read; }

WriteCall write_call(int /*fd*/) noexcept { return ::write; }

void end_run(int status) { ::_exit(status); }

Texts start(LineReader& input, TextStorage& storage) {
  if (::isatty(STDOUT_FILENO) == 0) {
    return cp866_texts();
  }
  if (::isatty(STDIN_FILENO) != 0) {
    input.end_prompt_line_at_end_of_input();
  }
  // Node's terminals read UTF-8; there is no iconv and no locale to ask.
  return utf8_texts(storage);
}

// Node's terminals read UTF-8.
WordsEncoder notices() { return ::isatty(STDIN_FILENO) != 0 && ::isatty(STDERR_FILENO) != 0 ? words_as_utf8 : nullptr; }

}  // namespace coilcalc::platform
