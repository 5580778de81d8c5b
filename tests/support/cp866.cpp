/*
 * Converts between UTF-8 and code page 866 by arithmetic on ranges of code points, and builds the
 * expected result lines in UTF-8. Both directions use the same four mappings, two letter ranges
 * and two single letters, so a change to one needs its mirror in the other.
 */
#include "cp866.h"

#include <cstdint>

namespace coilcalc::testing {

std::string to_cp866(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const auto next = static_cast<unsigned char>(utf8[++i]);
    // A two-byte sequence holds five bits in its first byte and six in its second: D0 90 gives
    // 0x10 << 6 | 0x10 = 0x410.
    const std::uint32_t code = ((c & 0x1FU) << 6) | (next & 0x3FU);
    // The code page splits the lower-case letters: 0x43F goes to 0xAF, but its neighbour 0x440
    // goes to 0xE0.
    if (code >= 0x410 && code <= 0x43F) {
      out += static_cast<char>(0x80 + (code - 0x410));
    } else if (code >= 0x440 && code <= 0x44F) {
      out += static_cast<char>(0xE0 + (code - 0x440));
    } else if (code == 0x401) {
      out += static_cast<char>(0xF0);
    } else if (code == 0x451) {
      out += static_cast<char>(0xF1);
    } else {
      out += '?';
    }
  }
  return out;
}

std::string from_cp866(std::string_view cp866) {
  std::string out;
  for (const char ch : cp866) {
    const auto c = static_cast<unsigned char>(ch);
    std::uint32_t code = c;
    if (c >= 0x80 && c <= 0xAF) {
      code = 0x410 + (c - 0x80U);
    } else if (c >= 0xE0 && c <= 0xEF) {
      code = 0x440 + (c - 0xE0U);
    } else if (c == 0xF0) {
      code = 0x401;
    } else if (c == 0xF1) {
      code = 0x451;
    } else if (c >= 0x80) {
      // Bytes 0xB0 to 0xDF and from 0xF2 up do not survive a round trip.
      code = '?';
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      // Codes that get here lie between 0x401 and 0x451, so two bytes suffice: 0x451 gives D1 91.
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string result_lines(std::string_view us, std::string_view fsg, std::string_view u2r, std::string_view f22,
                         std::string_view ii, std::string_view r2_current) {
  std::string lines;
  lines.append("Напряжение на входе цепи = ").append(us).append(" В,  фаза его = ").append(fsg).append(" град\n");
  lines.append("Напряжение на R1 = ").append(u2r).append(" В, фаза его = ").append(f22);
  lines.append(" град, ток = ").append(ii).append(" А\n");
  lines.append("Ток через R2 = ").append(r2_current).append(" А, c фазой 90 град\n");
  return lines;
}

}  // namespace coilcalc::testing
