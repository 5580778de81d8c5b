#include "texts/cp866_unicode.h"

#include <algorithm>

namespace coilcalc {

char cp866_of_utf16(char16_t unit) {
  if (unit < 0x80) {
    return static_cast<char>(unit);
  }
  // Typed answers hold digits and now and then a Russian letter; the few
  // other characters of the code page are looked up.
  const auto* const found = std::find(cp866_upper_half.begin(), cp866_upper_half.end(), unit);
  if (found == cp866_upper_half.end()) {
    return '?';
  }
  return static_cast<char>(0x80 + (found - cp866_upper_half.begin()));
}

std::size_t cp866_of_typed(std::u16string_view units, char* out) {
  std::size_t bytes = 0;
  for (const char16_t unit : units) {
    const bool high_surrogate = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low_surrogate = unit >= 0xDC00 && unit <= 0xDFFF;
    if (!low_surrogate) {
      out[bytes++] = high_surrogate ? '?' : cp866_of_utf16(unit);
    }
  }
  return bytes;
}

std::size_t cp866_lacks(std::u16string_view units) {
  std::size_t lacking = 0;
  for (const char16_t unit : units) {
    const bool low_surrogate = unit >= 0xDC00 && unit <= 0xDFFF;
    lacking += unit != u'?' && !low_surrogate && cp866_of_utf16(unit) == '?' ? 1 : 0;
  }
  return lacking;
}

}  // namespace coilcalc
