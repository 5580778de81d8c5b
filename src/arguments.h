// The command line: --help and --version answered, any other argument a
// usage error; with none the dialogue runs.
#pragma once

#include <optional>
#include <span>

#include "console/console.h"
#include "texts/texts.h"

namespace coilcalc {

// Arguments the program cannot use.
inline constexpr int status_usage_error = 2;

// The exit status of a run with these arguments (the program's name not
// among them) after its answer, or nothing when there are none and the
// dialogue is to run. --help writes the usage in the texts' character set,
// --version the name and version, each on standard output, status 0;
// anything else is one line on standard error and status 2.
std::optional<int> answer_arguments(std::span<const char* const> arguments, Output& output, const ErrorStream& errors,
                                    const Texts& texts);

}  // namespace coilcalc
