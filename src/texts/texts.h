// The prompts and the result lines, in the bytes that go out.
//
// A result line is kept as the pieces around its "%6.3f" numbers, one piece
// more than it has numbers.
#pragma once

#include <array>
#include <cstddef>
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
  std::array<std::string_view, 1> help;  // what `coilcalc --help` prints
};

// The texts as code page 866 bytes.
const Texts& cp866_texts();

// Room for the texts in another character set, each piece with a zero byte
// after it, for the line editor. Texts converted into it view its bytes:
// whoever asks for them keeps it as long as they are used.
struct TextStorage {
  std::array<char, 8192> bytes;  // the usage takes half
};

// The line on standard error for answers in UTF-16, in ASCII, which reads
// the same in every character set, like the program's other messages there.
std::string_view utf16_input_message(bool little_endian);

// The texts in UTF-8, the set of nearly every terminal.
Texts utf8_texts(TextStorage& storage);

}  // namespace coilcalc
