// The phasor computation, checked through the digits the result lines print.

#include "circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact/bits.h"
#include "numbers/format.h"

namespace coilcalc {
namespace {

std::string fixed3(double x) {
  char out[fixed3_capacity];
  return {out, format_fixed3(x, out)};
}

struct CircuitCase {
  double R1, R2, u01, ik1, ff1;
  const char* Us;
  const char* fsg;
  const char* u2r;
  const char* f22;
  const char* ii;
  const char* r2_current;
};

TEST(Circuit, PrintsTheWorkedExamples) {
  const CircuitCase cases[] = {
      {10, 450, 100, 1, 60, "107.571", "85.382", "11.277", "39.826", " 1.128", " 0.222"},
      {20, 300, 50, 0.5, 45, "60.817", "83.323", "12.580", "55.799", " 0.629", " 0.167"},
      // fsg lies about 6e-6 above a rounding boundary: 87.469 would betray a
      // quantity held in single precision.
      {5, 1000, 220, 2, 80, "223.054", "87.470", "10.248", "16.068", " 2.050", " 0.220"},
      {100, 50, 10, 0.01, 30, "30.870", "89.072", "20.872", "88.627", " 0.209", " 0.200"},
      {22, 820, 36, 2.5, 35, "87.877", "68.962", "55.794", "55.569", " 2.536", " 0.044"},
      {12, 330, 230, 1.5, 35, "253.319", "87.664", "25.310", "65.926", " 2.109", " 0.697"},
      // In phase with the coil voltage: both phases 90, and no fault.
      {10, 450, 100, 1, 0, "112.222", "90.000", "12.222", "90.000", " 1.222", " 0.222"},
      // ia negative: the steps as written, not the geometric sum.
      {10, 450, 100, 1, 200, "107.229", "88.172", " 7.948", "64.513", " 0.795", " 0.222"},
      {10, 450, 100, -1, 60, "103.142", "85.184", " 9.095", "17.784", " 0.909", " 0.222"},
      // A subnormal angle behaves as an angle of 0.
      {10, 450, 100, 1, 1e-310, "112.222", "90.000", "12.222", "90.000", " 1.222", " 0.222"},
  };
  const double p = compute_pi();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.R1 << ", " << c.R2 << ", " << c.u01 << ", " << c.ik1 << ", " << c.ff1);
    const CircuitResults r = compute({c.R1, c.R2, p, c.u01, c.ik1, c.ff1}).results;
    EXPECT_EQ(c.Us, fixed3(r.Us));
    EXPECT_EQ(c.fsg, fixed3(r.fsg));
    EXPECT_EQ(c.u2r, fixed3(r.u2r));
    EXPECT_EQ(c.f22, fixed3(r.f22));
    EXPECT_EQ(c.ii, fixed3(r.ii));
    EXPECT_EQ(c.r2_current, fixed3(r.r2_current));
  }
}

// The faces list the results by these names: each names its own member, in
// the order the results are declared, which is the order of their steps.
TEST(Circuit, NamesEveryResultOnceInTheOrderOfTheSteps) {
  const CircuitResults results{};
  const auto* const start = reinterpret_cast<const char*>(&results);
  for (std::size_t i = 0; i < named_results.size(); ++i) {
    SCOPED_TRACE(named_results[i].name);
    const auto* const member = reinterpret_cast<const char*>(&(results.*named_results[i].member));
    EXPECT_EQ(i * sizeof(double), static_cast<std::size_t>(member - start));
  }
}

TEST(Circuit, PiIsFourTimesTheArctangentOfOne) { EXPECT_EQ(4 * std::atan(1.0), compute_pi()); }

TEST(Circuit, NinetyDegreesPutsTheCoilCurrentAcross) {
  const CircuitResults r = compute({10, 450, compute_pi(), 100, 1, 90}).results;
  EXPECT_EQ(100.0 / 450.0, r.ir);  // sin(0) * ik1 adds exactly nothing
  EXPECT_EQ(1.0, r.ia);
}

TEST(Circuit, HugeAngleGivesNanWithoutAFault) {
  const CircuitResults r = compute({10, 450, compute_pi(), 100, 1, 1e18}).results;
  for (const double x : {r.ir, r.ia, r.ii, r.u2r, r.f2, r.f22, r.Usr, r.Usa, r.Us, r.fs, r.fsg}) {
    EXPECT_TRUE(std::isnan(x));
  }
  EXPECT_EQ(" 0.222", fixed3(r.r2_current));
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using fault::Condition;
using fault::Operation;

struct FaultCase {
  const char* name;
  double R1, R2, u01, ik1, ff1;
  Fault fault;  // the operands where they are exact; 0 where the case leaves them out
  bool check_operands;
  const char* answers_to_change;  // of R1, R2, u01, ik1, ff1
};

std::string answer_names(InputSet answers) {
  constexpr const char* names[] = {"R1", "R2", "u01", "ik1", "ff1"};
  std::string text;
  for (int i = 0; i < input_count; ++i) {
    if ((answers & input_bit(static_cast<Input>(i))) != 0) {
      text += text.empty() ? "" : " ";
      text += names[i];
    }
  }
  return text;
}

// The first faulting operation, named with its step and operands, so that a
// face can tell which answer to change.
TEST(Circuit, ReportsTheFirstFaultWithItsStepAndOperands) {
  const FaultCase cases[] = {
      {"R2 zero", 10, 0, 100, 1, 60, {Condition::divide_by_zero, 1, Operation::divide, 100, 0}, true, "R2"},
      {"R2 and the coil voltage zero", 10, 0, 0, 1, 60, {Condition::invalid, 1, Operation::divide, 0, 0}, true, "R2"},
      {"R1 and R2 zero: step 1 first",
       0,
       0,
       100,
       1,
       60,
       {Condition::divide_by_zero, 1, Operation::divide, 100, 0},
       true,
       "R2"},
      {"a huge angle overflows its conversion to radians",
       10,
       450,
       100,
       1,
       -1e308,
       {Condition::overflow, 1, Operation::multiply, 90 + 1e308, 0},
       false,
       "ff1"},
      {"ir beyond the range",
       10,
       1e-300,
       1e10,
       1,
       60,
       {Condition::overflow, 1, Operation::divide, 1e10, 1e-300},
       true,
       "R2 u01"},
      {"an infinite current across nothing",
       10,
       450,
       100,
       inf,
       90,
       {Condition::invalid, 1, Operation::multiply, 0, inf},
       true,
       "ik1 ff1"},
      {"the square of ir beyond the range",
       10,
       1,
       1e200,
       1,
       60,
       {Condition::overflow, 3, Operation::multiply, 0, 0},
       false,
       "R2 u01 ik1 ff1"},
      {"u2r beyond the range",
       1e300,
       1,
       1e10,
       1,
       60,
       {Condition::overflow, 4, Operation::multiply, 0, 1e300},
       false,
       "R1 R2 u01 ik1 ff1"},
      {"coil current zero",
       10,
       450,
       100,
       0,
       60,
       {Condition::divide_by_zero, 5, Operation::divide, 100.0 / 450, 0},
       true,
       "ik1"},
      {"coil current and voltage zero",
       10,
       450,
       0,
       0,
       60,
       {Condition::invalid, 5, Operation::divide, 0, 0},
       true,
       "ik1"},
      {"a subnormal current",
       10,
       450,
       100,
       1e-320,
       60,
       {Condition::overflow, 5, Operation::divide, 0, 0},
       false,
       "ik1 ff1"},
      {"R1 zero", 0, 450, 100, 1, 60, {Condition::divide_by_zero, 10, Operation::divide, 100, 0}, true, "R1"},
      {"R1 and the coil voltage zero", 0, 450, 0, 1, 60, {Condition::invalid, 10, Operation::divide, 0, 0}, true, "R1"},
      {"a subnormal R1",
       1e-310,
       450,
       100,
       1,
       60,
       {Condition::overflow, 10, Operation::divide, 0, 0},
       false,
       "R1 R2 u01 ik1 ff1"},
      {"an infinite R1", inf, 450, 100, 1, 60, {Condition::invalid, 10, Operation::divide, inf, inf}, true, "R1"},
  };
  const double p = compute_pi();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Computation computation = compute({c.R1, c.R2, p, c.u01, c.ik1, c.ff1});
    ASSERT_TRUE(computation.fault.has_value());
    const Fault& fault = *computation.fault;
    EXPECT_EQ(c.fault.condition, fault.condition);
    EXPECT_EQ(c.fault.step, fault.step);
    EXPECT_EQ(c.fault.operation, fault.operation);
    if (c.check_operands) {
      EXPECT_EQ(c.fault.left, fault.left);
      EXPECT_EQ(c.fault.right, fault.right);
    }
    EXPECT_EQ(0, computation.square_root_messages);
    EXPECT_EQ(c.answers_to_change, answer_names(computation.answers_to_change));
  }
}

// The square root of a NaN with its sign bit set is due its message in
// steps 3 and 4, which both take it; none is due once a fault has come.
TEST(Circuit, CountsTheSquareRootMessagesBeforeAnyFault) {
  const double p = compute_pi();
  const Computation negative_nan_current = compute({10, 450, p, 100, -nan, 60});
  EXPECT_FALSE(negative_nan_current.fault.has_value());
  EXPECT_EQ(2, negative_nan_current.square_root_messages);
  const Computation after_a_fault = compute({10, 0, p, 100, -nan, 60});
  ASSERT_TRUE(after_a_fault.fault.has_value());
  EXPECT_EQ(1, after_a_fault.fault->step);
  EXPECT_EQ(0, after_a_fault.square_root_messages);
}

std::uint64_t bits(double x) { return bit_cast<std::uint64_t>(x); }

// The fast path leaves every iteration with a value that is not finite on
// the way to the watched one: both must agree on everything, for inputs
// drawn from the edges of the range, where faults and NaNs come from.
TEST(Circuit, FastAndWatchedEvaluationsAgree) {
  const std::vector<double> edges = {0,      -0.0,   1,       -1,    10,    450,   60,     90,      -30, 1e-300,
                                     1e-310, 1e-320, -1e-320, 1e154, 1e200, 1e300, 1e308,  -1e308,  inf, -inf,
                                     nan,    -nan,   0.5,     200,   1e18,  -1e18, 1e-160, 2.5e-162};
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, edges.size() - 1);
  const double p = compute_pi();
  int faults = 0;
  for (int i = 0; i < 200000; ++i) {
    const CircuitInputs in{edges[pick(random)], edges[pick(random)], p,
                           edges[pick(random)], edges[pick(random)], edges[pick(random)]};
    const Computation fast = compute(in);
    const Computation watched = compute_watched(in);
    ASSERT_EQ(watched.fault.has_value(), fast.fault.has_value())
        << in.R1 << ", " << in.R2 << ", " << in.u01 << ", " << in.ik1 << ", " << in.ff1;
    ASSERT_EQ(watched.square_root_messages, fast.square_root_messages);
    if (watched.fault) {
      ++faults;
      continue;
    }
    const CircuitResults& a = fast.results;
    const CircuitResults& b = watched.results;
    for (const auto& [x, y] : {std::pair{a.ii, b.ii},
                               {a.u2r, b.u2r},
                               {a.f22, b.f22},
                               {a.Us, b.Us},
                               {a.fsg, b.fsg},
                               {a.r2_current, b.r2_current},
                               {a.ir, b.ir},
                               {a.ia, b.ia},
                               {a.Usr, b.Usr},
                               {a.Usa, b.Usa}}) {
      ASSERT_EQ(bits(y), bits(x)) << in.R1 << ", " << in.R2 << ", " << in.u01 << ", " << in.ik1 << ", " << in.ff1;
    }
  }
  EXPECT_GT(faults, 10000);  // the draw reaches the faults, not only their neighbours
}

}  // namespace
}  // namespace coilcalc
