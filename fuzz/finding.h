// How a fuzz target reports a broken property: the message goes to standard
// error and to the sanitizers' report file, which stays open even when
// libFuzzer runs with -close_fd_mask=2; abort() then makes libFuzzer keep
// the input.
#pragma once

#include <sanitizer/common_interface_defs.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace coilcalc::fuzzing {

[[noreturn]] inline void finding(const std::string& what) {
  static_cast<void>(std::fprintf(stderr, "%s\n", what.c_str()));
  __sanitizer_report_error_summary(what.c_str());
  std::abort();
}

}  // namespace coilcalc::fuzzing
