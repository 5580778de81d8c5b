// The phasor computation for R1 in series with a coil shunted by R2.
//
// The coil voltage is the reference phasor at 90 degrees: components "along"
// it lie on the 90-degree axis, components "across" it on the 0-degree axis,
// and every phase is measured from the 0-degree axis.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "watched.h"

namespace coilcalc {

// The five answers of an iteration, in the order the dialogue asks them.
enum class Input : unsigned char { R1, R2, u01, ik1, ff1 };
inline constexpr int input_count = 5;

// A set of answers, one bit for each.
using InputSet = std::uint8_t;
constexpr InputSet input_bit(Input input) { return static_cast<InputSet>(1U << static_cast<unsigned>(input)); }

struct CircuitInputs {
  double R1;   // series resistance, ohm
  double R2;   // resistance across the coil, ohm
  double p;    // pi, as 4 * arctangent(1)
  double u01;  // voltage across the coil, volt
  double ik1;  // current through the coil, ampere
  double ff1;  // angle by which the coil current lags the coil voltage, degree
};

struct CircuitResults {
  double ir;          // total current, component along the coil voltage, ampere
  double ia;          // total current, component across the coil voltage, ampere
  double ii;          // total current, magnitude, ampere
  double u2r;         // voltage across R1, magnitude, volt
  double f2;          // phase of the total current and of the voltage across R1, radian
  double f22;         // f2 in degrees
  double Usr;         // input voltage, component along the coil voltage, volt
  double Usa;         // input voltage, component across the coil voltage, volt
  double Us;          // input voltage, magnitude, volt
  double fs;          // phase of the input voltage, radian
  double fsg;         // fs in degrees
  double r2_current;  // current through R2, u01 / R2, in phase with the coil voltage, ampere
};

// The results under their names, in the order of the steps that give them:
// for the faces that show every quantity.
struct NamedResult {
  std::string_view name;
  double CircuitResults::*member;
};
inline constexpr std::array<NamedResult, 12> named_results = {{
    {"ir", &CircuitResults::ir},
    {"ia", &CircuitResults::ia},
    {"ii", &CircuitResults::ii},
    {"u2r", &CircuitResults::u2r},
    {"f2", &CircuitResults::f2},
    {"f22", &CircuitResults::f22},
    {"Usr", &CircuitResults::Usr},
    {"Usa", &CircuitResults::Usa},
    {"Us", &CircuitResults::Us},
    {"fs", &CircuitResults::fs},
    {"fsg", &CircuitResults::fsg},
    {"r2_current", &CircuitResults::r2_current},
}};
// Every result has its name.
static_assert(sizeof(CircuitResults) == named_results.size() * sizeof(double));

// What one iteration's computation gives: its results, unless it faulted;
// the square-root messages due in their place (each "sqrt: DOMAIN error",
// written before the result lines or the fault); and the first fault, with
// the answers to change for it.
struct Computation {
  CircuitResults results;  // after a fault, those of the steps before it
  int square_root_messages = 0;
  std::optional<Fault> fault;
  // The answers whose values made the faulting operation fault: those that
  // made a divisor zero, the infinite or zero operands of an invalid
  // operation, and for an overflow the operands that made the result large
  // (a factor beyond 1, a divisor below it, a dividend beyond it).
  InputSet answers_to_change = 0;
};

// The named quantities a step's formula reads, for its explanation.
enum class Quantity : unsigned char {
  R1,
  R2,
  u01,
  ik1,
  ff1,
  ir,
  ia,
  ii,
  u2r,
  f2,
  f22,
  Usr,
  Usa,
  Us,
  fs,
  fsg,
  r2_current
};
std::span<const Quantity> step_operands(int step);
double value_of(Quantity quantity, const CircuitInputs& in, const CircuitResults& results);

// pi as the dialogue computes it once: 4 * arctangent(1), which cannot fault.
double compute_pi();

// Runs the twelve steps in their written order. Pure: it writes nothing and
// keeps no state; the caller writes the messages and stops on the fault.
Computation compute(const CircuitInputs& in);

// The same with every operation watched, which compute falls back to when a
// value on the way is not finite; open to the tests, which hold the two to
// the same results.
Computation compute_watched(const CircuitInputs& in);

}  // namespace coilcalc
