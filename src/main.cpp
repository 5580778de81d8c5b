// coilcalc: phasors of R1 in series with a coil shunted by R2.

#include <unistd.h>

#include "console.h"
#include "dialogue.h"
#include "fault.h"
#include "line_editor.h"
#include "texts.h"

namespace {

coilcalc::Output standard_output(STDOUT_FILENO, ::write);
coilcalc::LineReader standard_input(STDIN_FILENO, ::read, standard_output);

void flush_standard_output() { standard_output.flush(); }

}  // namespace

int main() {
  coilcalc::fault::set_flush_action(flush_standard_output);
  // Files and pipes get the code page 866 bytes unchanged; a terminal gets
  // texts it can show, and answers typed with line editing.
  if (::isatty(STDOUT_FILENO) == 0) {
    return coilcalc::run_dialogue(standard_input, standard_output, coilcalc::cp866_texts());
  }
  const coilcalc::Texts texts = coilcalc::terminal_texts();
  standard_input.use_editor(coilcalc::load_line_editor());
  return coilcalc::run_dialogue(standard_input, standard_output, texts);
}
