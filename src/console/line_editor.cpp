#include "console/line_editor.h"

#include <unistd.h>
#include <cstdlib>
#include <optional>

#if COILCALC_LINE_EDITOR
#include <dlfcn.h>
#include <fcntl.h>
#include <climits>
#endif

namespace coilcalc {

LineEditor::LineEditor(ReadLine read, AddHistory add, ClearHistory clear) noexcept
    : read_line_(read), add_history_(add), clear_history_(clear) {}

char* LineEditor::read_line(Prompt question, const char* prompt) {
  // The editor has one history: it gets this question's answers, at most a
  // hundred, just before the question is asked.
  clear_history_();
  const AnswerHistory& history = histories_[question];
  for (std::size_t i = 0; i < history.size(); ++i) {
    add_history_(history[i].data());
  }
  return read_line_(prompt);
}

void LineEditor::remember(Prompt question, std::string_view answer) { histories_[question].add(answer); }

void LineEditor::release(char* line) { std::free(line); }

#if COILCALC_LINE_EDITOR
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

std::optional<LineEditor> editor;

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

LineEditor* load_line_editor() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return nullptr;
  }
  // Open for the rest of the run: the editor's functions live in it. No
  // header is needed to build: the entry points have the stable C signatures
  // declared here.
  void* const library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  auto* const read_line = symbol<LineEditor::ReadLine>(library, "readline");
  auto* const add_history = symbol<LineEditor::AddHistory>(library, "add_history");
  auto* const clear_history = symbol<LineEditor::ClearHistory>(library, "clear_history");
  auto* const completion = symbol<CompletionEntry*>(library, "rl_completion_entry_function");
  auto* const input = symbol<std::FILE**>(library, "rl_instream");
  auto* const output = symbol<std::FILE**>(library, "rl_outstream");
  if (read_line == nullptr || add_history == nullptr || clear_history == nullptr || completion == nullptr ||
      input == nullptr || output == nullptr) {
    ::dlclose(library);
    return nullptr;
  }
  *completion = complete_nothing;
  // Otherwise the editor uses standard input and output themselves.
  if (std::FILE* const own_input = reopen_terminal(STDIN_FILENO, "r", O_RDONLY, ::ttyname_r)) {
    *input = own_input;
  }
  if (std::FILE* const own_output = reopen_terminal(STDOUT_FILENO, "w", O_WRONLY, ::ttyname_r)) {
    *output = own_output;
  }
  return &editor.emplace(read_line, add_history, clear_history);
}

#else

LineEditor* load_line_editor() { return nullptr; }

#endif

}  // namespace coilcalc
