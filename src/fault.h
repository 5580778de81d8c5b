// The floating-point faults: the watched conditions and operations, how a
// result that is not finite is classified, and the fault line's text.
//
// Invalid operation, division by zero and overflow end the run, which the
// dialogue stops with exit status 3. Underflow, inexact results and
// subnormal operands pass silently. Nothing here writes or ends anything.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace coilcalc::fault {

enum class Condition { invalid, divide_by_zero, overflow };

// The binary64 operations under the watch (watched.h).
enum class Operation { add, subtract, multiply, divide, square_root };

// The names of the conditions and of the operations, by their values: what
// the page and its explanations call them.
inline constexpr std::array<std::string_view, 3> condition_names = {"invalid", "divide_by_zero", "overflow"};
inline constexpr std::array<std::string_view, 5> operation_names = {"add", "subtract", "multiply", "divide",
                                                                    "square_root"};
static_assert(condition_names.size() == static_cast<std::size_t>(Condition::overflow) + 1);
static_assert(operation_names.size() == static_cast<std::size_t>(Operation::square_root) + 1);

inline constexpr int exit_status = 3;

// The mechanism: the watched conditions are named from values, with no look
// at the floating-point flags and no trap. Under rounding to nearest, the
// mode of every platform and never changed here, each of them delivers a
// result that is not finite (invalid a NaN, division by zero and overflow an
// infinity), so a finite result proves that its operation raised none; and
// since no operation here makes a signalling NaN, the operands and the result
// tell which one was raised:
// - a NaN from operands that are not NaN: invalid (0/0, inf - inf, 0 * inf,
//   inf / inf, the square root of a number below zero);
// - an infinity from finite operands: division by zero for a division whose
//   divisor is zero, otherwise overflow;
// - a NaN from a NaN operand, or an infinity from an infinite one: exact, no
//   condition.
// This is what the flags name on x86-64 (shown by a test there), and what
// they cannot name on platforms without them.
struct NonFinite {
  std::optional<Condition> condition;  // the watched condition raised, if any
  // The value to go on with: the result itself for an infinity, and for a
  // NaN the first NaN operand, left before right, with its sign and payload:
  // what x86-64 hardware gives for operands in order, here made the rule on
  // every machine, whose own NaN results differ (a canonical +NaN on
  // riscv64, the other operand where a compiler swaps a commutative
  // operation's operands).
  double value;
};

// For an operation whose rounded result `result` is not finite (the square
// root takes its argument as `a`).
NonFinite classify(Operation operation, double a, double b, double result);

// The text of the fault line for a condition, with its line end.
std::string_view fault_line(Condition condition);

}  // namespace coilcalc::fault
