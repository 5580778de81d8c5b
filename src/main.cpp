// coilcalc: phasors of R1 in series with a coil shunted by R2.

#include <cstddef>
#include <optional>
#include <span>

#include "arguments.h"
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

int main(int argc, char* argv[]) {
  TextStorage text_storage;
  const Texts texts = platform::start(standard_input, text_storage);
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  if (const std::optional<int> status = answer_arguments(arguments, standard_output, standard_error, texts)) {
    return *status;
  }
  return run_dialogue(standard_input, standard_output, standard_error, texts, platform::notices());
}
