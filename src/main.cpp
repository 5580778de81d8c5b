// coilcalc: phasors of R1 in series with a coil shunted by R2.

#include <unistd.h>

#include "console/console.h"
#include "dialogue.h"
#include "fault.h"
#include "console/line_editor.h"
#include "texts/texts.h"

#ifdef _WIN32
#include "console/console_windows.h"
#endif

namespace {

#ifdef _WIN32
coilcalc::Output standard_output(STDOUT_FILENO, coilcalc::windows::write_call(STDOUT_FILENO));
coilcalc::LineReader standard_input(STDIN_FILENO, coilcalc::windows::read_call(STDIN_FILENO), standard_output);
#else
coilcalc::Output standard_output(STDOUT_FILENO, ::write);
coilcalc::LineReader standard_input(STDIN_FILENO, ::read, standard_output);
#endif

void flush_standard_output() { standard_output.flush(); }

}  // namespace

int main() {
  coilcalc::fault::set_flush_action(flush_standard_output);
#ifdef _WIN32
  // Everywhere the code page 866 texts: a console gets them as UTF-16 from
  // its write call, and its own line editing.
  coilcalc::windows::use_binary_streams();
  return coilcalc::run_dialogue(standard_input, standard_output, coilcalc::cp866_texts());
#else
  // Files and pipes get the code page 866 bytes unchanged; a terminal gets
  // texts it can show, and answers typed with line editing.
  if (::isatty(STDOUT_FILENO) == 0) {
    return coilcalc::run_dialogue(standard_input, standard_output, coilcalc::cp866_texts());
  }
  const coilcalc::Texts texts = coilcalc::terminal_texts();
  standard_input.use_editor(coilcalc::load_line_editor());
  return coilcalc::run_dialogue(standard_input, standard_output, texts);
#endif
}
