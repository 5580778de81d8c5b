/*
 * Works out from the operands alone whether a non-finite result is a new fault or one passed on,
 * and words the fault.
 */
#include "fault.h"

#include <cmath>

namespace coilcalc::fault {

NonFinite classify(Operation operation, double a, double b, double result) {
  if (std::isnan(result)) {
    if (std::isnan(a)) {
      return {std::nullopt, a};
    }
    // A square root has no second operand, so b is ignored here and below.
    if (operation != Operation::square_root && std::isnan(b)) {
      return {std::nullopt, b};
    }
    return {Condition::invalid, result};
  }
  // Needs a non-finite result: 1 + 2 = 3 would come out as overflow.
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
    // Leaves the switch so that the function ends in a return.
    case Condition::overflow:
      break;
  }
  return "Floating point error: Overflow.\n";
}

}  // namespace coilcalc::fault
