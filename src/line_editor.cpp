#include "line_editor.h"

#include <unistd.h>
#include <cstdlib>

#if COILCALC_LINE_EDITOR
#include <dlfcn.h>
#include <editline/readline.h>
#endif

namespace coilcalc {

#if COILCALC_LINE_EDITOR
namespace {

constexpr const char* library_name = "libedit.so.2";

LineEditor editor;
// Open for the rest of the run: the editor's functions live in it.
void* library = nullptr;

}  // namespace

const LineEditor* load_line_editor() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return nullptr;
  }
  library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  // The prototypes come from the library's own header.
  auto* read_line = reinterpret_cast<decltype(&::readline)>(::dlsym(library, "readline"));
  auto* add = reinterpret_cast<decltype(&::add_history)>(::dlsym(library, "add_history"));
  if (read_line == nullptr || add == nullptr) {
    ::dlclose(library);
    library = nullptr;
    return nullptr;
  }
  editor.read_line = read_line;
  editor.remember = add;
  editor.release = std::free;
  return &editor;
}

#else

const LineEditor* load_line_editor() { return nullptr; }

#endif

}  // namespace coilcalc
