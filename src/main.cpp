// coilcalc: phasors of R1 in series with a coil shunted by R2.

#include <unistd.h>

#include "console.h"
#include "dialogue.h"
#include "fault.h"
#include "texts.h"

namespace {

coilcalc::Output standard_output(STDOUT_FILENO, ::write);
coilcalc::LineReader standard_input(STDIN_FILENO, ::read, standard_output);

void flush_standard_output() { standard_output.flush(); }

}  // namespace

int main() {
  coilcalc::fault::arm();
  coilcalc::fault::set_flush_action(flush_standard_output);
  return coilcalc::run_dialogue(standard_input, standard_output, coilcalc::cp866_texts());
}
