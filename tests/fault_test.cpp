// The floating-point fault stop, end to end: which answers stop the run, the
// two lines on standard error, exit status 3, and what stays on standard
// output; and the NaN and infinity answers that flow through without a stop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp866.h"
#include "process.h"

namespace coilcalc::testing {
namespace {

using namespace text;

const std::string termination = "Abnormal program termination\r\n";
const std::string domain = "Floating point error: Domain.\n" + termination;
const std::string divide_by_zero = "Floating point error: Divide by 0.\n" + termination;
const std::string overflow = "Floating point error: Overflow.\n" + termination;

const std::string worked_example = result_lines("107.571", "85.382", "11.277", "39.826", " 1.128", " 0.222");

std::string answers(const std::vector<std::string>& lines) {
  std::string input;
  for (const auto& line : lines) {
    input += line + "\n";
  }
  return input;
}

std::string through_first_angle() {
  return std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4) + std::string(P5);
}

struct StopCase {
  const char* name;
  std::vector<std::string> answers;  // R1, R2, coil voltage, coil current, angle, ...
  const std::string& err;
};

// Every one of these stops in the computation of the first iteration, right
// after the angle answer: nothing of the iteration's results is written.
TEST(FaultStop, StopsInTheComputationWithTheNamedCondition) {
  const StopCase cases[] = {
      {"R2 zero: u01 / R2", {"10", "0", "100", "1", "60"}, divide_by_zero},
      {"R2 and the coil voltage zero: 0 / 0", {"10", "0", "0", "1", "60"}, domain},
      {"an empty R2 answer is zero", {"10", "", "100", "1", "60"}, divide_by_zero},
      {"R1 and R2 zero: step 1 comes first", {"0", "0", "100", "1", "60"}, divide_by_zero},
      {"coil current zero: ir / ia", {"10", "450", "100", "0", "60"}, divide_by_zero},
      {"coil current and voltage zero", {"10", "450", "0", "0", "60"}, domain},
      {"R1 zero: Usr / Usa", {"0", "450", "100", "1", "60"}, divide_by_zero},
      {"R1 and the coil voltage zero", {"0", "450", "0", "1", "60"}, domain},
      {"ir beyond the range", {"10", "1e-300", "1e10", "1", "60"}, overflow},
      {"the square of ir beyond the range", {"10", "1", "1e200", "1", "60"}, overflow},
      {"u2r beyond the range", {"1e300", "1", "1e10", "1", "60"}, overflow},
      {"ir / ia beyond the range: subnormal current", {"10", "450", "100", "1e-320", "60"}, overflow},
      {"Usr beyond the range", {"1e300", "1e300", "1e308", "1", "60"}, overflow},
      {"the square of Usr beyond the range", {"10", "1e200", "1e200", "1", "60"}, overflow},
      {"Usr / Usa beyond the range: subnormal R1", {"1e-310", "450", "100", "1", "60"}, overflow},
      {"infinite voltage: infinity / infinity in step 10", {"10", "450", "+INF", "1", "60"}, domain},
      {"infinite R1: infinity / infinity in step 10", {"+INF", "450", "100", "1", "90"}, domain},
      // sin(0) * infinity comes before u01 / R2 in step 1.
      {"infinite current at 90 degrees before R2 zero", {"10", "0", "100", "+INF", "90"}, domain},
      {"a coil voltage beyond the extended range, converted after the angle",
       {"10", "450", "2e4932", "1", "60"},
       overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = run_coilcalc(answers(c.answers) + "0\n");
    EXPECT_EQ(to_cp866(through_first_angle()), run.out);
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ(3, run.status);
  }
}

TEST(FaultStop, ExtendedOverflowOfAnR1AnswerStopsBeforeTheNextPrompt) {
  const RunResult stopped = run_coilcalc(answers({"2e4932", "450", "100", "1", "60", "0"}));
  EXPECT_EQ(to_cp866(std::string(P1)), stopped.out);
  EXPECT_EQ(overflow, stopped.err);
  EXPECT_EQ(3, stopped.status);

  // 1e4932 stays inside the extended range and is clamped to the largest
  // double: R2 is asked next.
  const RunResult clamped = run_coilcalc("1e4932\n");
  EXPECT_EQ(to_cp866(std::string(P1) + std::string(P2)), clamped.out);
  EXPECT_EQ("", clamped.err);
  EXPECT_EQ(1, clamped.status);
}

TEST(FaultStop, InputEndingBeforeTheFaultingConversionIsNoFault) {
  const RunResult run = run_coilcalc(answers({"10", "450", "2e4932"}));
  EXPECT_EQ(to_cp866(std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4)), run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(1, run.status);
}

TEST(FaultStop, EarlierIterationsStayWhenALaterOneFaults) {
  const std::string input = answers({"10", "450", "100", "1", "60", "1", "100", "0", "60", "0"});
  const std::string expected = to_cp866(through_first_angle() + worked_example + std::string(P6) + std::string(P3) +
                                        std::string(P4) + std::string(P5));

  const RunResult piped = run_coilcalc(input);
  EXPECT_EQ(expected, piped.out);
  EXPECT_EQ(divide_by_zero, piped.err);
  EXPECT_EQ(3, piped.status);

  // Redirected to a file, the waiting output is flushed before the stop too.
  RunOptions to_file;
  to_file.stdout_path = ::testing::TempDir() + "coilcalc-fault.out";
  const RunResult redirected = run_coilcalc(input, to_file);
  EXPECT_EQ(expected, read_file(to_file.stdout_path));
  EXPECT_EQ(divide_by_zero, redirected.err);
  EXPECT_EQ(3, redirected.status);
}

struct FlowCase {
  const char* name;
  std::vector<std::string> answers;
  std::string lines;  // the three result lines, UTF-8
  std::string err;
};

// NaN values, and infinities where IEEE 754 raises nothing, run through to the
// result lines, and the continue prompt follows.
TEST(FaultStop, NanAndInfinityWithoutAFaultRunThrough) {
  const std::string nan = "  +NAN";
  const std::string sqrt_message = "sqrt: DOMAIN error\n";
  const FlowCase cases[] = {
      {"an angle beyond 2^53 radians gives NaN from sine and cosine",
       {"10", "450", "100", "1", "1e18"},
       result_lines(nan, nan, nan, nan, nan, " 0.222"),
       ""},
      {"an infinite angle", {"10", "450", "100", "1", "+INF"}, result_lines(nan, nan, nan, nan, nan, " 0.222"), ""},
      {"a subnormal angle is an angle of 0",
       {"10", "450", "100", "1", "1e-310"},
       result_lines("112.222", "90.000", "12.222", "90.000", " 1.222", " 0.222"),
       ""},
      {"a NaN voltage", {"10", "450", "+NAN", "1", "60"}, result_lines(nan, nan, nan, nan, nan, nan), ""},
      // The square roots of steps 3 and 4 meet -NaN and say so; the one of
      // step 9 meets +NaN, since sine and cosine give +NaN.
      {"a negative NaN current",
       {"10", "450", "100", "-NAN", "60"},
       result_lines(nan, nan, nan, "  -NAN", nan, " 0.222"),
       sqrt_message + sqrt_message},
      {"a negative NaN voltage",
       {"10", "450", "-NAN", "1", "60"},
       result_lines(nan, nan, nan, "  -NAN", nan, "  -NAN"),
       sqrt_message + sqrt_message},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = run_coilcalc(answers(c.answers) + "0\n");
    EXPECT_EQ(to_cp866(through_first_angle() + c.lines + std::string(P6)), run.out);
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ(0, run.status);
  }
}

TEST(FaultStop, StandardErrorUnwritableStillEndsWithStatusThree) {
  // Nowhere to report to: the stop must neither hang nor write the output
  // again, and still end the run with its status.
  RunOptions options;
  options.stderr_path = "/dev/full";
  options.time_limit_ms = 20000;
  const RunResult run = run_coilcalc(answers({"10", "450", "100", "1", "60", "1", "100", "0", "60"}), options);
  EXPECT_EQ(to_cp866(through_first_angle() + worked_example + std::string(P6) + std::string(P3) + std::string(P4) +
                     std::string(P5)),
            run.out);
  EXPECT_EQ(0, run.signal);
  EXPECT_EQ(3, run.status);
}

}  // namespace
}  // namespace coilcalc::testing
