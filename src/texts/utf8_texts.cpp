// The texts in UTF-8, the set of nearly every terminal, without iconv: it
// must work where iconv's conversion modules are missing, and in builds
// that have no iconv at all.

#include <cstddef>
#include <string_view>

#include "texts/cp866_unicode.h"
#include "texts/texts.h"
#include "texts/texts_conversion.h"

namespace coilcalc {
namespace {

bool encode_utf8(std::string_view piece, char*& out, std::size_t& out_left) {
  for (const char byte : piece) {
    const char32_t code = utf16_of_cp866[static_cast<unsigned char>(byte)];
    const std::size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
    if (out_left < length) {
      return false;
    }
    if (length == 1) {
      *out++ = static_cast<char>(code);
    } else if (length == 2) {
      *out++ = static_cast<char>(0xC0 | (code >> 6));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out++ = static_cast<char>(0xE0 | (code >> 12));
      *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    out_left -= length;
  }
  return true;
}

}  // namespace

Texts utf8_texts(TextStorage& storage) {
  Texts texts = cp866_texts();
  // The storage holds every piece: UTF-8 takes at most two bytes for each
  // Russian letter, three for any other character of code page 866.
  const bool converted = convert_texts(encode_utf8, storage, texts);
  static_cast<void>(converted);
  return texts;
}

}  // namespace coilcalc
