// Code page 866 and UTF-16. A Windows console shows the texts whatever its
// own code page when they are written to it as UTF-16, and the answers typed
// there come back as UTF-16: turned into code page 866 bytes they read as
// they would from a file.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace coilcalc {

// The characters of the bytes 80 to FF: the Russian letters, the box-drawing
// and shade characters, and the signs of the last row.
inline constexpr std::array<char16_t, 128> cp866_upper_half = {
    u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',  // 80
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F',  // 88
    u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427',  // 90
    u'\u0428', u'\u0429', u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F',  // 98
    u'\u0430', u'\u0431', u'\u0432', u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437',  // A0
    u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E', u'\u043F',  // A8
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',  // B0
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',  // B8
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',  // C0
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',  // C8
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',  // D0
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',  // D8
    u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444', u'\u0445', u'\u0446', u'\u0447',  // E0
    u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D', u'\u044E', u'\u044F',  // E8
    u'\u0401', u'\u0451', u'\u0404', u'\u0454', u'\u0407', u'\u0457', u'\u040E', u'\u045E',  // F0
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u2116', u'\u00A4', u'\u25A0', u'\u00A0',  // F8
};

consteval std::array<char16_t, 256> make_utf16_of_cp866() {
  std::array<char16_t, 256> table{};
  for (std::size_t byte = 0; byte < 0x80; ++byte) {
    table.at(byte) = static_cast<char16_t>(byte);
  }
  for (std::size_t i = 0; i < cp866_upper_half.size(); ++i) {
    table.at(0x80 + i) = cp866_upper_half.at(i);
  }
  return table;
}

// The UTF-16 code unit of every byte; the bytes below 80 are ASCII.
inline constexpr std::array<char16_t, 256> utf16_of_cp866 = make_utf16_of_cp866();

// The code page 866 byte of a UTF-16 code unit, or '?' for a character that
// code page 866 lacks.
char cp866_of_utf16(char16_t unit);

// Typed text as code page 866 bytes, one for each character: ASCII stays
// ASCII, a Russian letter becomes its byte, and a character the code page
// lacks a '?', once for a surrogate pair too (its second half gives none).
// Writes at most units.size() bytes to out; returns how many.
std::size_t cp866_of_typed(std::u16string_view units, char* out);

// How many characters of typed text cp866_of_typed makes a '?' that were
// none: those the code page lacks, a surrogate pair once.
std::size_t cp866_lacks(std::u16string_view units);

}  // namespace coilcalc
