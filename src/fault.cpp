#include "fault.h"

#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace coilcalc::fault {
namespace {

constexpr std::string_view termination_line = "Abnormal program termination\r\n";
static_assert(termination_line.size() == 30);

void default_flush() {}

void end_process(Condition condition) {
  flush_output();
  write_stderr(fault_line(condition));
  write_stderr(termination_line);
  _exit(exit_status);
}

StopAction stop_action = end_process;
FlushAction flush_action = default_flush;

}  // namespace

double non_finite_result(Operation operation, double a, double b, double result) {
  if (std::isnan(result)) {
    if (std::isnan(a)) {
      return a;
    }
    if (std::isnan(b)) {
      return b;
    }
    stop(Condition::invalid);
  }
  if (std::isfinite(a) && std::isfinite(b)) {
    // A finite nonzero dividend: zero over zero is a NaN, invalid above.
    stop(operation == Operation::divide && b == 0 ? Condition::divide_by_zero : Condition::overflow);
  }
  return result;
}

std::string_view fault_line(Condition condition) {
  switch (condition) {
    case Condition::invalid:
      return "Floating point error: Domain.\n";
    case Condition::divide_by_zero:
      return "Floating point error: Divide by 0.\n";
    case Condition::overflow:
      break;
  }
  return "Floating point error: Overflow.\n";
}

void stop(Condition condition) {
  stop_action(condition);
  // An installed action must leave the run itself; should it return, the
  // process still ends here.
  _exit(exit_status);
}

void set_stop_action(StopAction action) { stop_action = action != nullptr ? action : end_process; }

void set_flush_action(FlushAction action) { flush_action = action != nullptr ? action : default_flush; }

void flush_output() { flush_action(); }

void write_stderr(std::string_view bytes) {
  while (!bytes.empty()) {
    // The lines are short: the count fits the unsigned count of msvcrt's
    // write as well.
    const ssize_t written = ::write(STDERR_FILENO, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;  // nowhere left to report to
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace coilcalc::fault
