// The prompts and the result lines, in the bytes that go out.
//
// A result line is kept as the pieces around its "%6.3f" numbers, one piece
// more than it has numbers.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace coilcalc {

enum Prompt : std::size_t { ask_r1, ask_r2, ask_coil_voltage, ask_coil_current, ask_angle, ask_continue };
inline constexpr std::size_t prompt_count = ask_continue + 1;

inline constexpr std::size_t l1_pieces = 3;  // around the input voltage and its phase
inline constexpr std::size_t l2_pieces = 4;  // around the voltage across R1, its phase and the current
inline constexpr std::size_t l3_pieces = 2;  // around the current through R2

struct Texts {
  std::array<std::string_view, prompt_count> prompts;
  std::array<std::string_view, l1_pieces> l1;
  std::array<std::string_view, l2_pieces> l2;
  std::array<std::string_view, l3_pieces> l3;
};

// The texts as code page 866 bytes.
const Texts& cp866_texts();

}  // namespace coilcalc

namespace coilcalc {

// The texts in UTF-8, converted once; later calls replace the storage of
// earlier ones.
Texts utf8_texts();

// The texts converted from code page 866 into `charset` (an iconv name), or
// nothing when the set cannot hold them (no Cyrillic letters) or iconv does
// not know it. Later calls replace the storage of earlier ones.
std::optional<Texts> texts_in_charset(const char* charset);

// The texts for a terminal, converted once: in the character set of the
// locale (LC_CTYPE from the environment), or in UTF-8, the default of current
// terminal emulators, where the locale is C/POSIX or its set has no Cyrillic
// letters; LC_CTYPE is then set to C.UTF-8, so that the line editor counts
// the columns of the prompts right.
Texts terminal_texts();

}  // namespace coilcalc
