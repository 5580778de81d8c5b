// The loader of libedit, the line editor on a POSIX terminal.

#include "console/platform_libedit.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>

namespace coilcalc::platform {
namespace {

constexpr const char* library_name = "libedit.so.2";

// The completion hook of the readline interface: called with the word before
// the cursor and 0, 1, 2, ... until it returns null.
using CompletionEntry = char* (*)(const char* text, int state);

// Tab completes nothing: the editor would otherwise put in file names of the
// current folder, which are no answer.
char* complete_nothing(const char* /*text*/, int /*state*/) { return nullptr; }

template <typename Pointer>
Pointer symbol(void* library, const char* name) {
  return reinterpret_cast<Pointer>(::dlsym(library, name));
}

}  // namespace

std::FILE* reopen_terminal(int fd, const char* mode, int flags, TerminalNameCall name_of) {
  // Room for any path that open takes, its NUL included: a terminal may be
  // reached by a long one (TTY_NAME_MAX, 32 on glibc, is no bound).
  std::array<char, PATH_MAX> name{};
  if (name_of(fd, name.data(), name.size()) != 0) {
    return nullptr;
  }
  const int own = ::open(name.data(), flags | O_NOCTTY | O_CLOEXEC);
  if (own < 0) {
    return nullptr;
  }
  std::FILE* const stream = ::fdopen(own, mode);
  if (stream == nullptr) {
    ::close(own);
  }
  return stream;
}

std::optional<LineEditor> load_line_editor() {
  // Open for the rest of the run: the editor's functions live in it. No
  // header is needed to build: the entry points have the stable C signatures
  // declared here.
  void* const library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return std::nullopt;
  }
  auto* const read_line = symbol<LineEditor::ReadLine>(library, "readline");
  auto* const add_history = symbol<LineEditor::AddHistory>(library, "add_history");
  auto* const clear_history = symbol<LineEditor::ClearHistory>(library, "clear_history");
  auto* const completion = symbol<CompletionEntry*>(library, "rl_completion_entry_function");
  auto* const input = symbol<std::FILE**>(library, "rl_instream");
  auto* const output = symbol<std::FILE**>(library, "rl_outstream");
  auto* const catch_signals = symbol<int*>(library, "rl_catch_signals");
  auto* const redisplay = symbol<LineEditor::Redisplay>(library, "rl_forced_update_display");
  auto* const resize = symbol<LineEditor::Resize>(library, "rl_resize_terminal");
  if (read_line == nullptr || add_history == nullptr || clear_history == nullptr || completion == nullptr ||
      input == nullptr || output == nullptr || catch_signals == nullptr) {
    ::dlclose(library);
    return std::nullopt;
  }
  *completion = complete_nothing;
  // The editor's own handlers would end the line, and the run, on a Ctrl-Z
  // where no shell does job control; the platform's handle the terminal's
  // signals instead.
  *catch_signals = 0;
  // Otherwise the editor uses standard input and output themselves.
  if (std::FILE* const own_input = reopen_terminal(STDIN_FILENO, "r", O_RDONLY, ::ttyname_r)) {
    *input = own_input;
  }
  if (std::FILE* const own_output = reopen_terminal(STDOUT_FILENO, "w", O_WRONLY, ::ttyname_r)) {
    *output = own_output;
  }
  return LineEditor(read_line, add_history, clear_history, redisplay, resize);
}

}  // namespace coilcalc::platform
