#include "fault.h"

#include <unistd.h>
#include <cmath>
#include <cstdlib>

#include "console/platform.h"

namespace coilcalc::fault {
namespace {

constexpr std::string_view termination_line = "Abnormal program termination\r\n";
static_assert(termination_line.size() == 30);
constexpr std::string_view square_root_message = "sqrt: DOMAIN error\n";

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

NonFinite classify(Operation operation, double a, double b, double result) {
  if (std::isnan(result)) {
    if (std::isnan(a)) {
      return {std::nullopt, a};
    }
    if (operation != Operation::square_root && std::isnan(b)) {
      return {std::nullopt, b};
    }
    return {Condition::invalid, result};
  }
  if (std::isfinite(a) && (operation == Operation::square_root || std::isfinite(b))) {
    // A finite nonzero dividend: zero over zero is a NaN, invalid above.
    return {operation == Operation::divide && b == 0 ? Condition::divide_by_zero : Condition::overflow, result};
  }
  return {std::nullopt, result};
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
  // An error leaves nowhere to report to: the bytes are lost.
  static_cast<void>(write_all(platform::write_call(STDERR_FILENO), STDERR_FILENO, bytes));
}

void write_square_root_message() {
  flush_output();
  write_stderr(square_root_message);
}

}  // namespace coilcalc::fault
