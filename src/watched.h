// Arithmetic under the fault watch.
//
// A Watched value is a double whose every operation is followed by one test
// of its result: a finite result goes on at once; any other is classified
// from the operation, its operands and its result (fault::classify), and the
// first watched condition is recorded in the Watch of the computation with
// the step it came in and the operation's operands. The watch reads values
// only, never the floating-point flags, so it works the same on every
// machine.
//
// After the first fault the later operations of a computation change
// nothing that anybody sees: they record no second fault and no square-root
// message, and their results are not used.
#pragma once

#include <cmath>
#include <concepts>
#include <optional>

#include "fault.h"

namespace coilcalc {

// The first faulting operation of a computation.
struct Fault {
  fault::Condition condition;
  int step;  // of the computation, 1 to 12
  fault::Operation operation;
  double left;   // the operands, in order; the square root's argument is left
  double right;  // and its right is 0
};

class Watch {
 public:
  // Operations from now on belong to this step.
  void enter_step(int step) { step_ = step; }

  // The value to go on with after an operation whose result is not finite.
  double non_finite(fault::Operation operation, double a, double b, double result) {
    const fault::NonFinite outcome = fault::classify(operation, a, b, result);
    if (outcome.condition && !fault_) {
      fault_ = Fault{*outcome.condition, step_, operation, a, b};
    }
    return outcome.value;
  }

  // A square root of a NaN with its sign bit set: one "sqrt: DOMAIN error"
  // due, unless a fault came first.
  void square_root_of_negative_nan() {
    if (!fault_) {
      ++square_root_messages_;
    }
  }

  const std::optional<Fault>& fault() const { return fault_; }
  int square_root_messages() const { return square_root_messages_; }

 private:
  int step_ = 0;
  std::optional<Fault> fault_;
  int square_root_messages_ = 0;
};

struct Watched {
  double value = 0;
  Watch* watch = nullptr;
};

namespace watched {

template <typename T>
concept Operand = std::same_as<T, Watched> || std::same_as<T, double> || std::same_as<T, int>;

inline double value_of(Watched x) { return x.value; }
inline double value_of(double x) { return x; }
inline double value_of(int x) { return x; }  // the constants 4, 90 and 180

// The watch of an operation: one of its operands is watched.
inline Watch* watch_of(Watched a, Watched /*b*/) { return a.watch; }
inline Watch* watch_of(Watched a, double /*b*/) { return a.watch; }
inline Watch* watch_of(Watched a, int /*b*/) { return a.watch; }
inline Watch* watch_of(double /*a*/, Watched b) { return b.watch; }
inline Watch* watch_of(int /*a*/, Watched b) { return b.watch; }

// The one test that a finite result costs.
inline Watched checked(Watch* watch, fault::Operation operation, double a, double b, double result) {
  if (!std::isfinite(result)) [[unlikely]] {
    return {watch->non_finite(operation, a, b, result), watch};
  }
  return {result, watch};
}

template <typename A, typename B>
concept WatchedPair = Operand<A> && Operand<B> &&(std::same_as<A, Watched> || std::same_as<B, Watched>);

template <fault::Operation op>
double apply(double x, double y) {
  if constexpr (op == fault::Operation::add) {
    return x + y;
  } else if constexpr (op == fault::Operation::subtract) {
    return x - y;
  } else if constexpr (op == fault::Operation::multiply) {
    return x * y;
  } else {
    static_assert(op == fault::Operation::divide);
    return x / y;
  }
}

template <fault::Operation op, typename A, typename B>
Watched operation(A a, B b) {
  const double x = value_of(a);
  const double y = value_of(b);
  return checked(watch_of(a, b), op, x, y, apply<op>(x, y));
}

}  // namespace watched

template <typename A, typename B>
requires watched::WatchedPair<A, B> Watched operator+(A a, B b) {
  return watched::operation<fault::Operation::add>(a, b);
}
template <typename A, typename B>
requires watched::WatchedPair<A, B> Watched operator-(A a, B b) {
  return watched::operation<fault::Operation::subtract>(a, b);
}
template <typename A, typename B>
requires watched::WatchedPair<A, B> Watched operator*(A a, B b) {
  return watched::operation<fault::Operation::multiply>(a, b);
}
template <typename A, typename B>
requires watched::WatchedPair<A, B> Watched operator/(A a, B b) {
  return watched::operation<fault::Operation::divide>(a, b);
}

}  // namespace coilcalc
