// The phasor computation, checked through the digits the result lines print.

#include "circuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    const CircuitResults r = compute({c.R1, c.R2, p, c.u01, c.ik1, c.ff1});
    EXPECT_EQ(c.Us, fixed3(r.Us));
    EXPECT_EQ(c.fsg, fixed3(r.fsg));
    EXPECT_EQ(c.u2r, fixed3(r.u2r));
    EXPECT_EQ(c.f22, fixed3(r.f22));
    EXPECT_EQ(c.ii, fixed3(r.ii));
    EXPECT_EQ(c.r2_current, fixed3(r.r2_current));
  }
}

TEST(Circuit, PiIsFourTimesTheArctangentOfOne) { EXPECT_EQ(4 * std::atan(1.0), compute_pi()); }

TEST(Circuit, NinetyDegreesPutsTheCoilCurrentAcross) {
  const CircuitResults r = compute({10, 450, compute_pi(), 100, 1, 90});
  EXPECT_EQ(100.0 / 450.0, r.ir);  // sin(0) * ik1 adds exactly nothing
  EXPECT_EQ(1.0, r.ia);
}

TEST(Circuit, HugeAngleGivesNanWithoutAFault) {
  const CircuitResults r = compute({10, 450, compute_pi(), 100, 1, 1e18});
  for (const double x : {r.ir, r.ia, r.ii, r.u2r, r.f2, r.f22, r.Usr, r.Usa, r.Us, r.fs, r.fsg}) {
    EXPECT_TRUE(std::isnan(x));
  }
  EXPECT_EQ(" 0.222", fixed3(r.r2_current));
}

}  // namespace
}  // namespace coilcalc
