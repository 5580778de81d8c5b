// coilcalc: phasors of R1 in series with a coil shunted by R2.

#include <unistd.h>

#include "console/console.h"
#include "console/platform.h"
#include "dialogue.h"
#include "fault.h"

namespace {

coilcalc::Output standard_output(STDOUT_FILENO, coilcalc::platform::write_call(STDOUT_FILENO));
coilcalc::LineReader standard_input(STDIN_FILENO, coilcalc::platform::read_call(STDIN_FILENO), standard_output);

void flush_standard_output() { standard_output.flush(); }

}  // namespace

int main() {
  coilcalc::fault::set_flush_action(flush_standard_output);
  const coilcalc::Texts texts = coilcalc::platform::start(standard_input);
  return coilcalc::run_dialogue(standard_input, standard_output, texts);
}
