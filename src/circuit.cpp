#include "circuit.h"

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

template <typename Number>
CircuitResults results_of(const Evaluation<Number>& e) {
  const auto v = [](Number x) { return watched::value_of(x); };
  return {v(e.ir),  v(e.ia),  v(e.ii), v(e.u2r), v(e.f2),  v(e.f22),
          v(e.Usr), v(e.Usa), v(e.Us), v(e.fs),  v(e.fsg), v(e.r2_current)};
}

}  // namespace

// Out of line: taken only by iterations with a value that is not finite on
// the way.
[[gnu::noinline]] Computation compute_watched(const CircuitInputs& in) {
  Watch watch;
  const auto w = [&watch](double x) { return Watched{x, &watch}; };
  const Evaluation<Watched> e = evaluate(w(in.R1), w(in.R2), w(in.p), w(in.u01), w(in.ik1), w(in.ff1),
                                         [&watch](int step) { watch.enter_step(step); });
  return {results_of(e), watch.square_root_messages(), watch.fault()};
}

double compute_pi() { return 4 * arctangent(1.0); }

Computation compute(const CircuitInputs& in) {
  const Evaluation<double> e = evaluate(in.R1, in.R2, in.p, in.u01, in.ik1, in.ff1, [](int /*step*/) {});
  if (all_finite(e)) [[likely]] {
    return {results_of(e), 0, std::nullopt};
  }
  return compute_watched(in);
}

}  // namespace coilcalc
