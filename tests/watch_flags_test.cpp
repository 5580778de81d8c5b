// The fault watch against the x86-64 flags. The watch names the condition of
// an operation from its operands and its result only; here the same
// operation runs on the hardware, with its operands in order, and MXCSR's
// sticky flags say what it raised. Both must agree on the condition (invalid
// before division by zero before overflow), and where nothing is raised on
// the result's bits: the NaN that the watch passes on, the first NaN operand,
// is the one the hardware gives for operands in order.
//
// x86-64 only (tests/CMakeLists.txt): the hardware side is SSE instructions
// and MXCSR. No signalling NaN is drawn: the program never makes one, and
// the watch rests on that.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fault.h"
#include "watched.h"
#include "watched_functions.h"

namespace coilcalc {
namespace {

using fault::Condition;

enum class Op { add, subtract, multiply, divide, square_root };

// What an operation did: the condition it raised, or else its result.
struct Outcome {
  std::optional<Condition> condition;
  std::uint64_t bits = 0;  // the result's, when no condition was raised

  bool operator==(const Outcome&) const = default;
};

Outcome stops(Condition condition) { return {condition, 0}; }
Outcome gives(double result) { return {std::nullopt, std::bit_cast<std::uint64_t>(result)}; }

void PrintTo(const Outcome& outcome, std::ostream* out) {
  if (outcome.condition) {
    const std::string_view line = fault::fault_line(*outcome.condition);
    *out << "stop: " << line.substr(0, line.size() - 1);
    return;
  }
  *out << "result " << std::hexfloat << std::bit_cast<double>(outcome.bits) << " (bits 0x" << std::hex << outcome.bits
       << ")";
}

// MXCSR's sticky exception flags, bits 0 to 5.
constexpr unsigned invalid_flag = 0x01;
constexpr unsigned divide_by_zero_flag = 0x04;
constexpr unsigned overflow_flag = 0x08;
constexpr unsigned exception_flags = 0x3f;

Outcome hardware(Op op, double a, double b) {
  __builtin_ia32_ldmxcsr(__builtin_ia32_stmxcsr() & ~exception_flags);
  double r = a;
  switch (op) {
    case Op::add:
      asm volatile("addsd %1, %0" : "+x"(r) : "x"(b));
      break;
    case Op::subtract:
      asm volatile("subsd %1, %0" : "+x"(r) : "x"(b));
      break;
    case Op::multiply:
      asm volatile("mulsd %1, %0" : "+x"(r) : "x"(b));
      break;
    case Op::divide:
      asm volatile("divsd %1, %0" : "+x"(r) : "x"(b));
      break;
    case Op::square_root:
      asm volatile("sqrtsd %1, %0" : "=x"(r) : "x"(a));
      break;
  }
  const unsigned raised = __builtin_ia32_stmxcsr();
  if ((raised & invalid_flag) != 0) {
    return stops(Condition::invalid);
  }
  if ((raised & divide_by_zero_flag) != 0) {
    return stops(Condition::divide_by_zero);
  }
  if ((raised & overflow_flag) != 0) {
    return stops(Condition::overflow);
  }
  return gives(r);
}

// Out of line, so that the compiler sees no constant operands to fold.
[[gnu::noinline]] Outcome watched(Op op, double a, double b) {
  Watch watch;
  const Watched x{a, &watch};
  const Watched y{b, &watch};
  double result = 0;
  switch (op) {
    case Op::add:
      result = (x + y).value;
      break;
    case Op::subtract:
      result = (x - y).value;
      break;
    case Op::multiply:
      result = (x * y).value;
      break;
    case Op::divide:
      result = (x / y).value;
      break;
    case Op::square_root:
      result = square_root(x).value;
      break;
  }
  if (watch.fault()) {
    return stops(watch.fault()->condition);
  }
  return gives(result);
}

std::string describe(Op op, double a, double b) {
  const char* names[] = {" + ", " - ", " * ", " / "};
  std::ostringstream text;
  text << std::hexfloat;
  if (op == Op::square_root) {
    text << "sqrt(" << a << ")";
  } else {
    text << a << names[static_cast<int>(op)] << b;
  }
  return text.str();
}

class WatchAgainstFlags : public ::testing::Test {
 protected:
  // Keeps the first few disagreements, so that a failure shows examples
  // instead of millions of lines.
  void compare(Op op, double a, double b) {
    ++compared_;
    const Outcome expected = hardware(op, a, b);
    const Outcome got = watched(op, a, b);
    if (got != expected && ++differing_ <= 20) {
      ADD_FAILURE() << describe(op, a, b) << ": the watch gives " << ::testing::PrintToString(got) << ", the hardware "
                    << ::testing::PrintToString(expected);
    }
  }

  void expect_all_agreed() const {
    EXPECT_EQ(0, differing_) << "of " << compared_ << " operations";
    EXPECT_GT(compared_, 0);
  }

 private:
  long compared_ = 0;
  long differing_ = 0;
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = std::numeric_limits<double>::max();
constexpr double smallest_normal = std::numeric_limits<double>::min();
constexpr double smallest = std::numeric_limits<double>::denorm_min();

struct FaultCase {
  const char* name;
  Op op;
  double a, b;  // b unused by the square root
  Outcome outcome;
};

// Every condition, each way of raising it, and the non-finite results that
// raise nothing; each expected outcome is the hardware's too.
TEST_F(WatchAgainstFlags, NamesEveryFaultOfTheTableAsTheFlagsDo) {
  const double negative_nan = -nan;
  const FaultCase cases[] = {
      {"a number over zero", Op::divide, 1, 0, stops(Condition::divide_by_zero)},
      {"a subnormal over minus zero", Op::divide, -smallest, -0.0, stops(Condition::divide_by_zero)},
      {"zero over zero", Op::divide, 0, -0.0, stops(Condition::invalid)},
      {"infinity minus infinity", Op::subtract, inf, inf, stops(Condition::invalid)},
      {"infinity plus minus infinity", Op::add, -inf, inf, stops(Condition::invalid)},
      {"zero times infinity", Op::multiply, 0, -inf, stops(Condition::invalid)},
      {"infinity over infinity", Op::divide, inf, -inf, stops(Condition::invalid)},
      {"the largest plus the largest", Op::add, largest, largest, stops(Condition::overflow)},
      {"the largest plus half its last place, rounded to even", Op::add, largest, 0x1p970, stops(Condition::overflow)},
      {"the largest minus minus the largest", Op::subtract, -largest, largest, stops(Condition::overflow)},
      {"the largest times two", Op::multiply, largest, -2, stops(Condition::overflow)},
      {"one over a subnormal", Op::divide, 1, smallest, stops(Condition::overflow)},
      {"the largest over a half", Op::divide, largest, 0.5, stops(Condition::overflow)},
      {"the square root of minus one", Op::square_root, -1, 0, stops(Condition::invalid)},
      {"the square root of a negative subnormal", Op::square_root, -smallest, 0, stops(Condition::invalid)},
      {"the square root of minus infinity", Op::square_root, -inf, 0, stops(Condition::invalid)},
      // Finite results next to the faults, and exact infinities and NaNs.
      {"the largest plus less than half its last place", Op::add, largest, 0x1p969, gives(largest)},
      {"the smallest normal over two", Op::divide, smallest_normal, 2, gives(0x1p-1023)},
      {"infinity over zero", Op::divide, inf, 0, gives(inf)},
      {"infinity times minus two", Op::multiply, inf, -2, gives(-inf)},
      {"a number over infinity", Op::divide, 1, -inf, gives(-0.0)},
      {"the square root of minus zero", Op::square_root, -0.0, 0, gives(-0.0)},
      {"the square root of infinity", Op::square_root, inf, 0, gives(inf)},
      {"a NaN on the right", Op::add, 1, negative_nan, gives(negative_nan)},
      {"NaNs on both sides: the left", Op::multiply, negative_nan, nan, gives(negative_nan)},
      {"NaNs on both sides, the other way", Op::divide, nan, negative_nan, gives(nan)},
      {"zero over a NaN", Op::divide, 0, negative_nan, gives(negative_nan)},
      {"infinity minus a NaN", Op::subtract, inf, negative_nan, gives(negative_nan)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.outcome, hardware(c.op, c.a, c.b));
    EXPECT_EQ(c.outcome, watched(c.op, c.a, c.b));
  }
}

// The values where a condition starts, with both signs.
std::vector<double> edge_values() {
  std::vector<double> values;
  for (const double x : {0.0, inf, nan, std::bit_cast<double>(0x7ff80000deadbeefULL), largest, 0x1.8p1023,
                         smallest_normal, smallest, 0x1p-1050, 1.0, 0.5, 2.0, 3.0, 0x1p511, 0x1p-511}) {
    values.push_back(x);
    values.push_back(-x);
  }
  return values;
}

TEST_F(WatchAgainstFlags, AgreesOnEveryPairOfEdgeValues) {
  const std::vector<double> values = edge_values();
  for (const Op op : {Op::add, Op::subtract, Op::multiply, Op::divide}) {
    for (const double a : values) {
      for (const double b : values) {
        compare(op, a, b);
      }
    }
  }
  for (const double a : values) {
    if (!std::isnan(a)) {  // the square root's NaN rule is the program's own (fault_test)
      compare(Op::square_root, a, 0);
    }
  }
  expect_all_agreed();
}

// Operands drawn from every kind of double: zeros, infinities, quiet NaNs with
// any payload, values at the top of the range (whose sums and products
// overflow), subnormals (whose quotients do), normal values of any exponent
// and values near one; either sign.
class Operands {
 public:
  double next() {
    const std::uint64_t sign = random_() & (1ULL << 63);
    const std::uint64_t fraction = random_() & ((1ULL << 52) - 1);
    std::uint64_t bits = 0;
    switch (random_() % 8) {
      case 0:
        bits = 0;
        break;
      case 1:
        bits = 0x7ffULL << 52;
        break;
      case 2:
        bits = (0x7ffULL << 52) | (1ULL << 51) | fraction;  // quiet
        break;
      case 3:
        bits = ((0x7f0ULL + random_() % 15) << 52) | fraction;
        break;
      case 4:
        bits = fraction;
        break;
      case 5:
        bits = ((random_() % 0x7ff) << 52) | fraction;
        break;
      case 6:
        bits = ((0x3fdULL + random_() % 4) << 52) | fraction;
        break;
      default:
        bits = random_() & ((1ULL << 63) - 1);
        if ((bits >> 52) == 0x7ff) {
          bits |= 1ULL << 51;  // never a signalling NaN
        }
        break;
    }
    return std::bit_cast<double>(sign | bits);
  }

 private:
  std::mt19937_64 random_{20261231};
};

TEST_F(WatchAgainstFlags, AgreesOnRandomOperands) {
  Operands operands;
  for (int i = 0; i < 400000; ++i) {
    const double a = operands.next();
    const double b = operands.next();
    for (const Op op : {Op::add, Op::subtract, Op::multiply, Op::divide}) {
      compare(op, a, b);
    }
    if (!std::isnan(a)) {
      compare(Op::square_root, a, 0);
    }
  }
  expect_all_agreed();
}

}  // namespace
}  // namespace coilcalc
