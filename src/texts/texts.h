// The prompts and the result lines, in the bytes that go out.
//
// A result line is kept as the pieces around its "%6.3f" numbers: l1 holds
// three pieces around two numbers, l2 four around three, l3 two around one.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace coilcalc {

enum Prompt : std::size_t { ask_r1, ask_r2, ask_coil_voltage, ask_coil_current, ask_angle, ask_continue };
inline constexpr std::size_t prompt_count = 6;

struct Texts {
  std::array<std::string_view, prompt_count> prompts;
  std::array<std::string_view, 3> l1;  // input voltage, its phase
  std::array<std::string_view, 4> l2;  // voltage across R1, its phase, the current
  std::array<std::string_view, 2> l3;  // current through R2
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
