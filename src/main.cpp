// coilcalc: phasors of R1 in series with a coil shunted by R2.

#include "console/console.h"
#include "console/platform.h"
#include "dialogue.h"

namespace {

using namespace coilcalc;

// The standard streams, for the whole run; their buffers are too large for
// the stack of every platform.
const ErrorStream standard_error(platform::standard_error, platform::write_call(platform::standard_error));
Output standard_output(platform::standard_output, platform::write_call(platform::standard_output), standard_error);
LineReader standard_input(platform::standard_input, platform::read_call(platform::standard_input), standard_output);

}  // namespace

int main() {
  TextStorage text_storage;
  const Texts texts = platform::start(standard_input, text_storage);
  return run_dialogue(standard_input, standard_output, standard_error, texts, platform::notices());
}
