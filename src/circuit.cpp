#include "circuit.h"

#include <array>
#include <cmath>

#include "traced.h"
#include "watched_functions.h"

namespace coilcalc {
namespace {

// The twelve steps, written once for two kinds of number. With plain doubles
// they are the fast path: no test at all until the end. With Watched ones
// every operation is watched, and the first that faults is recorded with its
// step. Each step is evaluated left to right as written; where C++ leaves
// the order of two operands open (the sums of step 1 and of the squares),
// they are computed in separate statements, so that the first fault is the
// same whatever the compiler does.
//
// The argument of steps 1 and 2, and that of steps 7 and 8, is the same in
// both steps: its sine and cosine are taken together.
template <typename Number>
struct Evaluation {
  Number ir, ia, ii, u2r, f2, f22, Usr, Usa, Us, fs, fsg, r2_current;
  Number current_ratio;  // ir / ia, given to the arctangent of step 5
  Number voltage_ratio;  // Usr / Usa, given to the arctangent of step 10
};

template <typename Number>
Number sum_of_squares(Number a, Number b) {
  const Number a2 = a * a;
  const Number b2 = b * b;
  return a2 + b2;
}

template <typename Number, typename EnterStep>
Evaluation<Number> evaluate(Number R1, Number R2, Number p, Number u01, Number ik1, Number ff1, EnterStep step) {
  Evaluation<Number> e;
  // 1. The coil current along the coil voltage, plus the current through R2.
  step(1);
  const SineCosine<Number> coil = sine_cosine((90 - ff1) * p / 180);
  const Number coil_along = coil.sine * ik1;
  const Number through_r2 = u01 / R2;
  e.ir = coil_along + through_r2;
  // 2. Only the coil current lies across the coil voltage.
  step(2);
  e.ia = coil.cosine * ik1;
  step(3);
  e.ii = square_root(sum_of_squares(e.ir, e.ia));
  // 4. The root is evaluated again, not taken from ii.
  step(4);
  e.u2r = square_root(sum_of_squares(e.ir, e.ia)) * R1;
  // 5. One-argument arctangent: no quadrant correction.
  step(5);
  e.current_ratio = e.ir / e.ia;
  e.f2 = arctangent(e.current_ratio);
  step(6);
  e.f22 = e.f2 * 180 / p;
  // 7. The voltage across R1 at phase f2, plus the coil voltage on its axis.
  step(7);
  const SineCosine<Number> phase = sine_cosine(e.f2);
  e.Usr = phase.sine * e.u2r + u01;
  step(8);
  e.Usa = phase.cosine * e.u2r;
  step(9);
  e.Us = square_root(sum_of_squares(e.Usr, e.Usa));
  step(10);
  e.voltage_ratio = e.Usr / e.Usa;
  e.fs = arctangent(e.voltage_ratio);
  step(11);
  e.fsg = e.fs * 180 / p;
  // 12. The same quotient as the second term of step 1.
  step(12);
  e.r2_current = u01 / R2;
  return e;
}

// Whether a plain evaluation met no value that is not finite, and so no
// fault, no NaN and no square-root message. Every fault gives an infinity or
// a NaN, and these reach one of the values tested: an infinity hides only in
// a divisor or under an arctangent, and the divisors ia and Usa make ii and
// Us infinite; x - x is 0 for a finite x and a NaN otherwise.
bool all_finite(const Evaluation<double>& e) {
  const double sum = (e.current_ratio - e.current_ratio) + (e.voltage_ratio - e.voltage_ratio) + (e.ii - e.ii) +
                     (e.u2r - e.u2r) + (e.Us - e.Us) + (e.r2_current - e.r2_current);
  return sum == 0;
}

using tracing::Trace;
using tracing::Traced;

double plain(double x) { return x; }
double plain(Traced x) { return x.number.value; }

template <typename Number>
CircuitResults results_of(const Evaluation<Number>& e) {
  const auto v = [](Number x) { return plain(x); };
  return {v(e.ir),  v(e.ia),  v(e.ii), v(e.u2r), v(e.f2),  v(e.f22),
          v(e.Usr), v(e.Usa), v(e.Us), v(e.fs),  v(e.fsg), v(e.r2_current)};
}

}  // namespace

// Out of line: taken only by iterations with a value that is not finite on
// the way.
[[gnu::noinline]] Computation compute_watched(const CircuitInputs& in) {
  Trace trace;
  const auto answer = [&trace](double x, Input input) {
    return Traced{{x, &trace.watch}, input_bit(input), input_bit(input), &trace};
  };
  const Traced p{{in.p, &trace.watch}, 0, 0, &trace};
  const Evaluation<Traced> e = evaluate(
      answer(in.R1, Input::R1), answer(in.R2, Input::R2), p, answer(in.u01, Input::u01), answer(in.ik1, Input::ik1),
      answer(in.ff1, Input::ff1), [&trace](int step) { trace.watch.enter_step(step); });
  return {results_of(e), trace.watch.square_root_messages(), trace.watch.fault(), trace.answers_to_change};
}

double compute_pi() { return 4 * arctangent(1.0); }

Computation compute(const CircuitInputs& in) {
  const Evaluation<double> e = evaluate(in.R1, in.R2, in.p, in.u01, in.ik1, in.ff1, [](int /*step*/) {});
  if (all_finite(e)) [[likely]] {
    return {results_of(e), 0, std::nullopt, 0};
  }
  return compute_watched(in);
}

namespace {

// What each step's formula reads, in the order it names them.
using Q = Quantity;
constexpr std::array<Q, 4> step1 = {Q::ik1, Q::ff1, Q::u01, Q::R2};
constexpr std::array<Q, 2> step2 = {Q::ik1, Q::ff1};
constexpr std::array<Q, 2> step3 = {Q::ir, Q::ia};
constexpr std::array<Q, 3> step4 = {Q::R1, Q::ir, Q::ia};
constexpr std::array<Q, 2> step5 = {Q::ir, Q::ia};
constexpr std::array<Q, 1> step6 = {Q::f2};
constexpr std::array<Q, 3> step7 = {Q::u2r, Q::f2, Q::u01};
constexpr std::array<Q, 2> step8 = {Q::u2r, Q::f2};
constexpr std::array<Q, 2> step9 = {Q::Usr, Q::Usa};
constexpr std::array<Q, 2> step10 = {Q::Usr, Q::Usa};
constexpr std::array<Q, 1> step11 = {Q::fs};
constexpr std::array<Q, 2> step12 = {Q::u01, Q::R2};
constexpr std::array<std::span<const Q>, 12> operands_of_steps = {step1, step2, step3, step4,  step5,  step6,
                                                                  step7, step8, step9, step10, step11, step12};

}  // namespace

std::span<const Quantity> step_operands(int step) {
  return step >= 1 && step <= 12 ? operands_of_steps[static_cast<std::size_t>(step - 1)] : std::span<const Q>{};
}

double value_of(Quantity quantity, const CircuitInputs& in, const CircuitResults& r) {
  switch (quantity) {
    case Q::R1:
      return in.R1;
    case Q::R2:
      return in.R2;
    case Q::u01:
      return in.u01;
    case Q::ik1:
      return in.ik1;
    case Q::ff1:
      return in.ff1;
    case Q::ir:
      return r.ir;
    case Q::ia:
      return r.ia;
    case Q::ii:
      return r.ii;
    case Q::u2r:
      return r.u2r;
    case Q::f2:
      return r.f2;
    case Q::f22:
      return r.f22;
    case Q::Usr:
      return r.Usr;
    case Q::Usa:
      return r.Usa;
    case Q::Us:
      return r.Us;
    case Q::fs:
      return r.fs;
    case Q::fsg:
      return r.fsg;
    case Q::r2_current:
      break;
  }
  return r.r2_current;
}

}  // namespace coilcalc
