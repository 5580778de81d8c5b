// The software extended format against the x87 (x86-64 only). Any answer
// converts to the double the x87 scaling gives, bit for bit, or stops on the
// overflow exactly where the x87 overflows. The same bytes read as kept
// digits and a power of ten reach every power, and there the extended bits
// must agree too.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "finding.h"
#include "numbers/conversion.h"
#include "numbers/extended80.h"
#include "x87_scaling.h"

namespace {

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

std::string describe(double x) {
  std::array<char, 48> text{};
  static_cast<void>(std::snprintf(text.data(), text.size(), "%a", x));
  return text.data();
}

void check_answer(std::string_view answer) {
  const std::optional<double> expected = coilcalc::x87::scale_decimal(coilcalc::tokenize_decimal(answer));
  const coilcalc::Conversion conversion = coilcalc::convert_decimal(answer);
  const std::optional<double> result = conversion.overflow ? std::nullopt : std::optional<double>(conversion.value);
  if (result.has_value() != expected.has_value()) {
    coilcalc::fuzzing::finding("answer \"" + std::string(answer) + "\": " +
                               (result ? "converted, where the x87 overflows" : "stopped, where the x87 does not"));
  }
  if (result && !same(*result, *expected)) {
    coilcalc::fuzzing::finding("answer \"" + std::string(answer) + "\": " + describe(*result) + ", the x87 " +
                               describe(*expected));
  }
}

void check_scaling(std::uint64_t digits, int power) {
  namespace extended80 = coilcalc::extended80;
  const long double theirs = coilcalc::x87::scale(digits, power);
  const extended80::Value ours = extended80::scale(digits, power);
  const extended80::ScaledDouble direct = extended80::scale_to_double(digits, power);
  const auto their_double = static_cast<double>(theirs);
  if (ours != coilcalc::x87::bits(theirs) || !same(extended80::to_double(ours), their_double) ||
      !same(direct.value, their_double) || direct.overflow != extended80::is_infinite(ours)) {
    coilcalc::fuzzing::finding(std::to_string(digits) + " scaled by 10^" + std::to_string(power) + ": " +
                               describe(direct.value) + ", the x87 " + describe(their_double));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_answer(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= 10) {
    constexpr std::uint64_t digit_limit = 1'000'000'000'000'000'000;
    constexpr int powers = 2 * coilcalc::extended80::largest_power_of_ten + 1;
    std::uint64_t digits = 0;
    std::uint16_t power = 0;
    std::memcpy(&digits, data, sizeof digits);
    std::memcpy(&power, data + sizeof digits, sizeof power);
    check_scaling(digits % digit_limit, power % powers - coilcalc::extended80::largest_power_of_ten);
  }
  return 0;
}
