// The decimal conversion of an answer: any bytes convert without a crash, and
// the result keeps the properties a reader of the answer can check by hand
// (the sign, zero for text without digits, INF and NAN, strtod's value for
// short answers, the ends of the range, and the one fault).

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogue_model.h"
#include "finding.h"
#include "numbers/conversion.h"

namespace {

using coilcalc::model::is_decimal_digit;

// Exponent parts beyond any that matters are held at this magnitude.
constexpr std::int64_t exponent_cap = 1'000'000'000'000;
// Bounds three different quantities below: the written exponent part, the power of ten applied to
// the kept digits, and the order of the value. Each has its own expected outcome.
constexpr int range_limit = 4932;

// The answer as a reader sees it, worked out without the conversion's code.
struct Reading {
  // none also covers INF or NAN without a sign, since read_answer looks for those words only after
  // a plus or minus.
  enum class Kind { none, number, infinity, nan };
  Kind kind = Kind::none;
  bool negative = false;
  std::string number;       // sign, digits and point, and the exponent part if it has digits
  std::string significant;  // the digits from the first nonzero one on
  std::int64_t exponent = 0;
  std::int64_t order = 0;  // the value lies in [10^order, 10^(order + 1))
  std::size_t trailing_zeros = 0;
};

// Traced on "-0.0120e3": number is "-0.0120e3", significant is "120" and trailing_zeros is 1. The
// point is at 1 and the first nonzero digit at 3, so order is -2, and the exponent lifts it to 1,
// as fits a value of -12.
Reading read_answer(std::string_view answer) {
  Reading r;
  std::size_t i = 0;
  while (i < answer.size() && coilcalc::model::is_white_space(answer[i])) {
    ++i;
  }
  const bool has_sign = i < answer.size() && (answer[i] == '+' || answer[i] == '-');
  if (has_sign) {
    r.negative = answer[i] == '-';
    ++i;
    const std::string_view rest = answer.substr(i);
    if (rest.starts_with("INF") || rest.starts_with("NAN")) {
      r.kind = rest.starts_with("INF") ? Reading::Kind::infinity : Reading::Kind::nan;
      return r;
    }
  }
  r.number = r.negative ? "-" : "";
  bool point = false;
  for (; i < answer.size(); ++i) {
    const char c = answer[i];
    if (c == '.' && !point) {
      point = true;
    } else if (is_decimal_digit(c)) {
      // Zeros before the first nonzero digit are skipped on both sides of the point, so a zero
      // value leaves significant empty.
      if (!r.significant.empty() || c != '0') {
        r.significant += c;
      }
    } else {
      break;
    }
    r.number += c;
  }
  const std::string_view mantissa = std::string_view(r.number).substr(r.negative ? 1 : 0);
  if (mantissa.find_first_of("0123456789") == std::string_view::npos) {
    return r;
  }
  r.kind = Reading::Kind::number;
  // The order of the first significant digit: the integer digits after it,
  // or minus its place behind the point.
  const std::size_t whole = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first != std::string_view::npos) {
    r.order = first < whole ? static_cast<std::int64_t>(whole - first) - 1 : -static_cast<std::int64_t>(first - whole);
  }
  // For empty digits find_last_not_of gives npos, and npos + 1 wraps to 0, so the count is 0.
  r.trailing_zeros = r.significant.size() - (r.significant.find_last_not_of('0') + 1);

  if (i < answer.size() && (answer[i] == 'e' || answer[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative_exponent = false;
    if (j < answer.size() && (answer[j] == '+' || answer[j] == '-')) {
      negative_exponent = answer[j] == '-';
      ++j;
    }
    std::string exponent_text;
    for (; j < answer.size() && is_decimal_digit(answer[j]); ++j) {
      exponent_text += answer[j];
      // Capping at every digit keeps the next multiplication by ten within 64 bits. The text for
      // strtod keeps all the digits.
      r.exponent = std::min(r.exponent * 10 + (answer[j] - '0'), exponent_cap);
    }
    if (negative_exponent) {
      r.exponent = -r.exponent;
    }
    // An e without digits after it, as in "5e+", adds nothing: the number stays "5" and the
    // exponent 0.
    if (!exponent_text.empty()) {
      r.number += (negative_exponent ? "e-" : "e") + exponent_text;
    }
  }
  r.order += r.exponent;
  return r;
}

[[noreturn]] void fail(std::string_view answer, const char* what, double result) {
  std::array<char, 128> value{};
  static_cast<void>(std::snprintf(value.data(), value.size(), " (result %a, %.17g)", result, result));
  coilcalc::fuzzing::finding("answer \"" + std::string(answer) + "\": " + what + value.data());
}

bool adjacent(double a, double b) {
  return a == b || a == std::nextafter(b, INFINITY) || a == std::nextafter(b, -INFINITY);
}

}  // namespace

// The whole input is one answer of any length. The checks run from special outcomes to ordinary
// values, and each return narrows what the later ones may assume, so their order matters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const Reading r = read_answer(answer);
  // This tests the exponent as written, not the size of the value: "0.001e4933" is out of range
  // although its order is 4930.
  const bool exponent_in_range = r.exponent >= -range_limit && r.exponent <= range_limit;
  const bool nonzero = !r.significant.empty();
  // The power of ten that scales the kept digits.
  const std::int64_t kept =
      std::min<std::int64_t>(static_cast<std::int64_t>(r.significant.size()), coilcalc::kept_digit_limit);
  // For "12.5" the order is 1 and three digits are kept, giving 125 times 10^-1. The power exceeds
  // the written exponent only when whole digits are dropped.
  const std::int64_t power = r.order - kept + 1;
  const bool scaled = r.kind == Reading::Kind::number && nonzero && exponent_in_range && power <= range_limit;

  const coilcalc::Conversion conversion = coilcalc::convert_decimal(answer);
  if (conversion.overflow) {
    // At order 4932 both outcomes pass, because the largest 80-bit extended value, about
    // 1.19e4932, lies inside that decade. Above it the overflow is required.
    if (!scaled || r.order < range_limit) {
      fail(answer, "the conversion overflowed on a value inside the extended range", conversion.value);
    }
    return 0;
  }
  const double result = conversion.value;
  if (scaled && r.order > range_limit) {
    fail(answer, "a value beyond the extended range converted without the overflow stop", result);
  }
  // This holds for zeros too, so "-0" and a lone "-" must give negative zero. Only a NaN may lose
  // its minus.
  if (r.negative && !std::signbit(result) && !std::isnan(result)) {
    fail(answer, "a minus sign lost", result);
  }
  if (!r.negative && std::signbit(result)) {
    fail(answer, "a sign bit without a minus", result);
  }
  switch (r.kind) {
    case Reading::Kind::none:
      if (result != 0) {
        fail(answer, "text without digits is not zero", result);
      }
      return 0;
    case Reading::Kind::infinity:
      if (!std::isinf(result)) {
        fail(answer, "INF after a sign is not an infinity", result);
      }
      return 0;
    case Reading::Kind::nan:
      if (!std::isnan(result)) {
        fail(answer, "NAN after a sign is not a NaN", result);
      }
      return 0;
    case Reading::Kind::number:
      break;
  }
  if (std::isnan(result)) {
    fail(answer, "a number converted to NaN", result);
  }

  const double magnitude = std::fabs(result);
  // Tested before the zero digits, so even "0e5000" must give the largest double.
  if (r.exponent > range_limit) {
    if (magnitude != DBL_MAX) {
      fail(answer, "an exponent part above the extended range is not the largest double", result);
    }
    return 0;
  }
  if (r.exponent < -range_limit || !nonzero) {
    if (result != 0) {
      fail(answer, "zero digits or an exponent part below the extended range is not zero", result);
    }
    return 0;
  }
  if (power > range_limit) {
    if (!std::isinf(result)) {
      fail(answer, "a power of ten beyond the extended range is not an infinity", result);
    }
    return 0;
  }
  // Order 308 is left out because DBL_MAX, about 1.8e308, lies inside that decade.
  if (r.order >= DBL_MAX_10_EXP + 1) {
    if (magnitude != DBL_MAX) {
      fail(answer, "a value beyond the double range is not the largest double", result);
    }
    return 0;
  }
  // Such a value is below 1e-324, less than half the smallest subnormal of about 4.9e-324, so it
  // rounds to zero. Order -324 could round either way.
  if (r.order <= -325) {
    if (result != 0) {
      fail(answer, "a value far below the smallest subnormal is not zero", result);
    }
    return 0;
  }
  // With more digits than the limit, strtod would see digits that the conversion does not keep.
  if (r.significant.size() <= static_cast<std::size_t>(coilcalc::kept_digit_limit)) {
    const double reference = std::strtod(r.number.c_str(), nullptr);
    if (std::fabs(reference) >= 1e-300 && std::fabs(reference) <= 1e300) {
      // The left side is the decimal place of the last nonzero digit. "1.50e1" gives 1 - 2 + 1 =
      // 0, an integer; "12.50" gives 1 - 3 + 1 = -1, a fraction. Integers below 2^53 are exact in
      // a double, so they get no one-ulp allowance.
      const bool integer = r.order - static_cast<std::int64_t>(r.significant.size() - r.trailing_zeros) + 1 >= 0;
      if (integer && std::fabs(reference) < 0x1p53) {
        if (result != reference) {
          fail(answer, "an integer below 2^53 is not strtod's value", result);
        }
      } else if (!adjacent(result, reference)) {
        fail(answer, "more than one ulp from strtod's value", result);
      }
    }
  }
  return 0;
}
