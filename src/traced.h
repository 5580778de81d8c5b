// Arithmetic that knows which answers each value came from, so that a fault
// can name the answers to change. A Traced number is a watched one
// (watched.h) with the set of answers it was computed from and, for a zero
// or an infinity, the set that made it one: the operands that were zero or
// infinite already, or both where an operation made it of itself (an
// underflow, a cancellation). The first fault of the watch records the
// answers to change for the operation that raised it.
#pragma once

#include <cmath>
#include <concepts>

#include "circuit.h"
#include "watched.h"
#include "watched_functions.h"

namespace coilcalc::tracing {

struct Trace {
  Watch watch;
  InputSet answers_to_change = 0;
};

struct Traced {
  Watched number;
  InputSet sources = 0;
  InputSet extreme_sources = 0;
  Trace* trace = nullptr;
};

inline double value(Traced x) { return x.number.value; }
inline double value(int x) { return x; }
inline Watched operand(Traced x) { return x.number; }
inline int operand(int x) { return x; }
inline InputSet sources(Traced x) { return x.sources; }
inline InputSet sources(int /*constant*/) { return 0; }
inline Trace* trace_of(Traced a, Traced /*b*/) { return a.trace; }
inline Trace* trace_of(Traced a, int /*b*/) { return a.trace; }
inline Trace* trace_of(int /*a*/, Traced b) { return b.trace; }

inline bool is_zero(double x) { return x == 0; }
inline bool is_infinite(double x) { return std::isinf(x); }

// The answers that made a zero or infinite operand so; none for another.
inline InputSet extreme_sources(Traced x) {
  return is_zero(value(x)) || is_infinite(value(x)) ? x.extreme_sources : InputSet{0};
}
inline InputSet extreme_sources(int /*constant*/) { return 0; }

template <typename A, typename B>
concept TracedPair = (std::same_as<A, Traced> || std::same_as<A, int>)&&(
    std::same_as<B, Traced> || std::same_as<B, int>)&&(std::same_as<A, Traced> || std::same_as<B, Traced>);

// What made a zero or infinite result so: the operands that were zero or
// infinite in the way that gives it, else both.
template <typename A, typename B>
InputSet extreme_sources_of(fault::Operation operation, A a, B b, double result) {
  const auto where = [](auto x, bool (*kind)(double)) { return kind(value(x)) ? extreme_sources(x) : InputSet{0}; };
  InputSet found = 0;
  if (is_zero(result)) {
    switch (operation) {
      case fault::Operation::multiply:
        found = where(a, is_zero) | where(b, is_zero);
        break;
      case fault::Operation::divide:
        found = where(a, is_zero) | where(b, is_infinite);
        break;
      default:
        found = is_zero(value(a)) && is_zero(value(b)) ? where(a, is_zero) | where(b, is_zero) : InputSet{0};
        break;
    }
  } else if (is_infinite(result)) {
    found = operation == fault::Operation::divide ? where(a, is_infinite) | where(b, is_zero)
                                                  : where(a, is_infinite) | where(b, is_infinite);
  }
  return found != 0 ? found : static_cast<InputSet>(sources(a) | sources(b));
}

// The answers to change for the first fault, raised by this operation.
template <typename A, typename B>
InputSet answers_to_change(const Fault& fault, A a, B b) {
  const auto large = [](auto x) { return std::fabs(value(x)) > 1 ? sources(x) : InputSet{0}; };
  InputSet answers = 0;
  if (fault.operation == fault::Operation::divide && is_zero(value(b))) {
    answers = extreme_sources(b);
  } else if (fault.condition == fault::Condition::invalid) {
    answers = extreme_sources(a) | extreme_sources(b);
  } else if (fault.operation == fault::Operation::multiply) {
    answers = large(a) | large(b);
  } else if (fault.operation == fault::Operation::divide) {
    answers = sources(b) | large(a);
  }
  return answers != 0 ? answers : static_cast<InputSet>(sources(a) | sources(b));
}

template <fault::Operation op, typename A, typename B>
Traced traced_operation(A a, B b) {
  Trace* const trace = trace_of(a, b);
  const bool faulted_before = trace->watch.fault().has_value();
  const Watched result = watched::operation<op>(operand(a), operand(b));
  if (!faulted_before && trace->watch.fault()) {
    trace->answers_to_change = answers_to_change(*trace->watch.fault(), a, b);
  }
  return {result, static_cast<InputSet>(sources(a) | sources(b)), extreme_sources_of(op, a, b, result.value), trace};
}

template <typename A, typename B>
requires TracedPair<A, B> Traced operator+(A a, B b) { return traced_operation<fault::Operation::add>(a, b); }
template <typename A, typename B>
requires TracedPair<A, B> Traced operator-(A a, B b) { return traced_operation<fault::Operation::subtract>(a, b); }
template <typename A, typename B>
requires TracedPair<A, B> Traced operator*(A a, B b) { return traced_operation<fault::Operation::multiply>(a, b); }
template <typename A, typename B>
requires TracedPair<A, B> Traced operator/(A a, B b) { return traced_operation<fault::Operation::divide>(a, b); }

// A sine, an arctangent or a square root is zero where its argument is, a
// square root infinite where it is; a cosine is neither.
inline SineCosine<Traced> sine_cosine(Traced x) {
  const SineCosine<Watched> both = sine_cosine(x.number);
  return {{both.sine, x.sources, extreme_sources(x), x.trace}, {both.cosine, x.sources, x.sources, x.trace}};
}

inline Traced square_root(Traced x) {
  const bool faulted_before = x.trace->watch.fault().has_value();
  const Watched root = square_root(x.number);
  if (!faulted_before && x.trace->watch.fault()) {
    x.trace->answers_to_change = x.sources;
  }
  return {root, x.sources, extreme_sources(x), x.trace};
}

inline Traced arctangent(Traced x) { return {arctangent(x.number), x.sources, extreme_sources(x), x.trace}; }

}  // namespace coilcalc::tracing
