// The prompts and the result lines, in the bytes that go out.
//
// A result line is kept as the pieces around its "%6.3f" numbers: l1 holds
// three pieces around two numbers, l2 four around three, l3 two around one.
#pragma once

#include <array>
#include <string_view>

namespace coilcalc {

enum Prompt : std::size_t { ask_r1, ask_r2, ask_coil_voltage, ask_coil_current, ask_angle, ask_continue };

struct Texts {
  std::array<std::string_view, 6> prompts;
  std::array<std::string_view, 3> l1;  // input voltage, its phase
  std::array<std::string_view, 4> l2;  // voltage across R1, its phase, the current
  std::array<std::string_view, 2> l3;  // current through R2
};

// The texts as code page 866 bytes.
const Texts& cp866_texts();

}  // namespace coilcalc
