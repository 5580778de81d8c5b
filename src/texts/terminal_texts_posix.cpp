// The texts on a terminal, in the terminal's own character set.

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <initializer_list>

#include "texts/texts.h"
#include "texts/texts_conversion.h"

namespace coilcalc {
namespace {

// Room for every piece in a terminal's set, each with a zero byte after it:
// a set that needs more fails to convert, and the UTF-8 texts serve.
std::array<char, 4096> storage;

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

bool names(const char* charset, std::initializer_list<const char*> aliases) {
  return std::ranges::any_of(aliases, [&](const char* alias) { return ::strcasecmp(charset, alias) == 0; });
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
  const bool converted = convert_texts(IconvEncoder(converter), storage, texts);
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
