// The two tables of the format (format.h), made at compile time; the file
// of the build places them: stored in the program (format_tables.cpp), or
// filled when the WebAssembly module starts (format_tables_filled.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "numbers/format.h"

namespace coilcalc::format_detail {

using PointAndDecimals = std::array<std::array<char, 4>, table_size>;
using IntegerTexts = std::array<std::array<IntegerText, table_size>, 2>;

constexpr PointAndDecimals make_point_and_decimals() {
  PointAndDecimals texts{};
  for (std::size_t i = 0; i < table_size; ++i) {
    texts[i] = {'.', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                static_cast<char>('0' + i % 10)};
  }
  return texts;
}

constexpr IntegerTexts make_integer_texts() {
  IntegerTexts texts{};
  for (std::size_t negative = 0; negative < 2; ++negative) {
    for (std::size_t i = 0; i < table_size; ++i) {
      IntegerText& entry = texts[negative][i];
      const std::size_t digits = i < 10 ? 1 : i < 100 ? 2 : 3;
      const bool lead = negative == 1 || digits == 1;
      entry.size = static_cast<std::uint8_t>(digits + (lead ? 1 : 0));
      entry.text[0] = negative == 1 ? '-' : ' ';
      for (std::size_t k = entry.size, rest = i; k-- > entry.size - digits; rest /= 10) {
        entry.text[k] = static_cast<char>('0' + rest % 10);
      }
    }
  }
  return texts;
}

}  // namespace coilcalc::format_detail
