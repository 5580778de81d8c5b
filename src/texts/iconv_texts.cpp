// The texts in a terminal's character set, converted by iconv.

#include "texts/iconv_texts.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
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

namespace {

// The converters below are closed by hand, not by a destructor: iconv is not
// declared as a call that cannot throw, so a destructor around it would need
// the C++ run-time's unwinding, which the program does not load otherwise.
const iconv_t not_opened = reinterpret_cast<iconv_t>(-1);

iconv_t open_words_converter(const char* charset) {
  std::array<char, 64> name{};
  static_cast<void>(std::snprintf(name.data(), name.size(), "%s//TRANSLIT", charset));
  return ::iconv_open(name.data(), "UTF-8");
}

std::size_t convert_words(iconv_t converter, std::string_view utf8, char* out, std::size_t room) {
  char* in = const_cast<char*>(utf8.data());  // iconv's interface; the bytes are not changed
  std::size_t in_left = utf8.size();
  char* to = out;
  std::size_t to_left = room;
  while (in_left > 0 && ::iconv(converter, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) {
    // A character the set cannot show even approximately: a '?', and on.
    if (errno != EILSEQ || to_left == 0) {
      break;
    }
    *to++ = '?';
    --to_left;
    do {
      ++in;
      --in_left;
    } while (in_left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
  }
  static_cast<void>(::iconv(converter, nullptr, nullptr, &to, &to_left));
  return static_cast<std::size_t>(to - out);
}

}  // namespace

bool charset_shows_words(const char* charset) {
  const iconv_t converter = open_words_converter(charset);
  if (converter == not_opened) {
    return false;
  }
  std::array<char, 8> probe{};
  const bool shows = convert_words(converter, "Ж", probe.data(), probe.size()) == 1 && probe[0] != '?';
  ::iconv_close(converter);
  return shows;
}

std::size_t words_into_charset(const char* charset, std::string_view utf8, char* out, std::size_t room) {
  const iconv_t converter = open_words_converter(charset);
  if (converter == not_opened) {
    return 0;
  }
  const std::size_t written = convert_words(converter, utf8, out, room);
  ::iconv_close(converter);
  return written;
}

}  // namespace coilcalc
