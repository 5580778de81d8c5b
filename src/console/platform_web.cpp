// The standard streams of the WebAssembly builds: the node runner's are
// node's own (web/node_streams.js), the page's what the page gives it
// (web/streams.js). Neither has a line editor: a terminal, which only the
// node runner can have, edits lines itself.

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "console/platform.h"
#include "texts/table_texts.h"

namespace coilcalc::platform {
namespace {

// The character set of the locale the node runner's environment names:
// WebAssembly's C library knows of no other set than UTF-8, so the name is
// read as a C library would read it.
std::string_view environment_charset() {
  return locale_charset(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

}  // namespace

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
  // As the native build: in the locale's set, or in UTF-8, the default of
  // current terminal emulators, where the set has no Cyrillic letters.
  if (const std::optional<Texts> texts = texts_in_table_charset(environment_charset(), storage)) {
    return *texts;
  }
  return utf8_texts(storage);
}

WordsEncoder notices() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDERR_FILENO) == 0) {
    return nullptr;
  }
  const WordsEncoder encoder = words_in_table_charset(environment_charset());
  return encoder != nullptr ? encoder : words_as_utf8;
}

}  // namespace coilcalc::platform
