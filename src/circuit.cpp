#include "circuit.h"

#include "elementary/fpmath.h"

namespace coilcalc {

// Every step is one statement of Watched arithmetic, evaluated left to right
// as written, so the first operation that faults is the one that names the
// fault. Where C++ leaves the order of two operands open (the sum of step 1),
// the terms are computed in separate statements.
//
// An operation with a NaN operand gives its first NaN operand, left before
// right, on every machine (fault::non_finite_result).

double compute_pi() { return (Watched(4) * arctangent(1)).value; }

CircuitResults compute(const CircuitInputs& in) {
  const Watched R1 = in.R1;
  const Watched R2 = in.R2;
  const Watched p = in.p;
  const Watched u01 = in.u01;
  const Watched ik1 = in.ik1;
  const Watched ff1 = in.ff1;

  // 1. The coil current along the coil voltage, plus the current through R2.
  const Watched coil_along = sine((Watched(90) - ff1) * p / 180) * ik1;
  const Watched through_r2 = u01 / R2;
  const Watched ir = coil_along + through_r2;
  // 2. Only the coil current lies across the coil voltage.
  const Watched ia = cosine((Watched(90) - ff1) * p / 180) * ik1;
  // 3.
  const Watched ii = square_root(ir * ir + ia * ia);
  // 4. The root is evaluated again, not taken from ii.
  const Watched u2r = square_root(ir * ir + ia * ia) * R1;
  // 5. One-argument arctangent: no quadrant correction.
  const Watched f2 = arctangent(ir / ia);
  // 6.
  const Watched f22 = f2 * 180 / p;
  // 7. The voltage across R1 at phase f2, plus the coil voltage on its axis.
  const Watched Usr = sine(f2) * u2r + u01;
  // 8.
  const Watched Usa = cosine(f2) * u2r;
  // 9.
  const Watched Us = square_root(Usr * Usr + Usa * Usa);
  // 10.
  const Watched fs = arctangent(Usr / Usa);
  // 11.
  const Watched fsg = fs * 180 / p;
  // 12. The same quotient as the second term of step 1.
  const Watched r2_current = u01 / R2;

  return CircuitResults{ir.value,  ia.value,  ii.value, u2r.value, f2.value,  f22.value,
                        Usr.value, Usa.value, Us.value, fs.value,  fsg.value, r2_current.value};
}

}  // namespace coilcalc
