#include "arguments.h"

#include <string_view>

namespace coilcalc {

std::optional<int> answer_arguments(std::span<const char* const> arguments, Output& output, const ErrorStream& errors,
                                    const Texts& texts) {
  if (arguments.empty()) {
    return std::nullopt;
  }
  const std::string_view first = arguments[0];
  if (arguments.size() == 1 && first == "--help") {
    output.write(texts.help[0]);
    output.flush();
    return 0;
  }
  if (arguments.size() == 1 && first == "--version") {
    output.write("coilcalc " COILCALC_VERSION "\n");
    output.flush();
    return 0;
  }
  // The one line names the argument; a file of answers is read from
  // standard input, the likeliest mistake.
  const std::string_view unused = first == "--help" || first == "--version" ? arguments[1] : first;
  errors.write("coilcalc: unknown argument '");
  errors.write(unused);
  errors.write("': the program takes --help or --version; answers come on standard input (coilcalc < answers.txt)\n");
  return status_usage_error;
}

}  // namespace coilcalc
