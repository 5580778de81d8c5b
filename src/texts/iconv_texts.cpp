// The texts in a terminal's character set, converted by iconv.

#include "texts/iconv_texts.h"

#include <iconv.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "texts/texts_conversion.h"

namespace coilcalc {
namespace {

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

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the set's name is one of these, in any case.
bool names(std::string_view charset, std::initializer_list<std::string_view> aliases) {
  return std::ranges::any_of(aliases, [&](std::string_view alias) {
    return std::ranges::equal(charset, alias, [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
  });
}

}  // namespace

std::optional<Texts> texts_in_charset(const char* charset, TextStorage& storage) {
  if (names(charset, {"CP866", "IBM866"})) {
    return cp866_texts();
  }
  if (names(charset, {"UTF-8", "UTF8"})) {
    return utf8_texts(storage);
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

}  // namespace coilcalc
