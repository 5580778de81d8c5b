// The texts on a terminal, in the terminal's own character set.

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <initializer_list>

#include "texts.h"

namespace coilcalc {
namespace {

// Room for every piece in any of the supported sets: UTF-8 takes at most two
// bytes for each code page 866 letter, and every piece gets a zero byte.
std::array<char, 4096> storage;

// Code page 866 to UTF-8 takes no iconv: the texts hold ASCII and the Russian
// letters only. It is the set of nearly every terminal, and the fallback must
// work where iconv's conversion modules are missing.
class Utf8Encoder {
 public:
  bool operator()(std::string_view piece, char*& out, std::size_t& out_left) const {
    for (const char byte : piece) {
      const auto c = static_cast<unsigned char>(byte);
      if (c < 0x80) {
        if (out_left < 1) {
          return false;
        }
        *out++ = static_cast<char>(c);
        --out_left;
        continue;
      }
      char32_t code = 0;
      if (c <= 0xAF) {
        code = 0x410 + (c - 0x80U);  // А..Я, а..п
      } else if (c >= 0xE0 && c <= 0xEF) {
        code = 0x440 + (c - 0xE0U);  // р..я
      } else if (c == 0xF0 || c == 0xF1) {
        code = c == 0xF0 ? 0x401 : 0x451;  // Ё, ё
      } else {
        return false;
      }
      if (out_left < 2) {
        return false;
      }
      *out++ = static_cast<char>(0xC0 | (code >> 6));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
      out_left -= 2;
    }
    return true;
  }
};

class IconvEncoder {
 public:
  explicit IconvEncoder(iconv_t converter) : converter_(converter) {}
  bool operator()(std::string_view piece, char*& out, std::size_t& out_left) const {
    char* in = const_cast<char*>(piece.data());  // iconv's interface; the bytes are not changed
    std::size_t in_left = piece.size();
    return ::iconv(converter_, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1) &&
           ::iconv(converter_, nullptr, nullptr, &out, &out_left) != static_cast<std::size_t>(-1);
  }

 private:
  iconv_t converter_;
};

// Converts every piece in place, each appended to the storage with a zero
// byte after it; false if a piece cannot be converted.
template <typename Encoder>
bool convert_texts(const Encoder& encode, Texts& texts) {
  std::size_t used = 0;
  const auto convert = [&](auto& pieces) {
    for (auto& piece : pieces) {
      char* const start = storage.data() + used;
      char* out = start;
      std::size_t out_left = storage.size() - used - 1;
      if (!encode(piece, out, out_left)) {
        return false;
      }
      *out = '\0';
      piece = std::string_view(start, static_cast<std::size_t>(out - start));
      used += piece.size() + 1;
    }
    return true;
  };
  return convert(texts.prompts) && convert(texts.l1) && convert(texts.l2) && convert(texts.l3);
}

bool names(const char* charset, std::initializer_list<const char*> aliases) {
  return std::ranges::any_of(aliases, [&](const char* alias) { return ::strcasecmp(charset, alias) == 0; });
}

Texts utf8_texts() {
  Texts texts = cp866_texts();
  const bool converted = convert_texts(Utf8Encoder{}, texts);
  static_cast<void>(converted);  // every byte of the texts has its UTF-8 form
  return texts;
}

}  // namespace

std::optional<Texts> texts_in_charset(const char* charset) {
  if (names(charset, {"CP866", "IBM866"})) {
    return cp866_texts();
  }
  if (names(charset, {"UTF-8", "UTF8"})) {
    return utf8_texts();
  }
  const iconv_t converter = ::iconv_open(charset, "CP866");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  Texts texts = cp866_texts();
  const bool converted = convert_texts(IconvEncoder(converter), texts);
  ::iconv_close(converter);
  if (!converted) {
    return std::nullopt;
  }
  return texts;
}

Texts terminal_texts() {
  // A locale that cannot be set leaves C, whose set holds no Cyrillic: the
  // fallback below.
  static_cast<void>(std::setlocale(LC_CTYPE, ""));
  if (auto texts = texts_in_charset(::nl_langinfo(CODESET))) {
    return *texts;
  }
  static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
  return utf8_texts();
}

}  // namespace coilcalc
