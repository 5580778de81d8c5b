// The code page 866 characters of the Windows console, checked against the
// C library's own conversion of the code page.

#include "texts/cp866_unicode.h"

#include <gtest/gtest.h>

#if defined(COILCALC_ICONV_HAS_CP866)
#include <iconv.h>
#endif
#include <array>
#include <cstdint>
#include <string_view>

namespace coilcalc {
namespace {

// The reference is the C library's iconv where it converts code page 866:
// glibc on the build machine and musl in WebAssembly. Windows has no iconv
// (tests/windows/code_page_check.cpp compares with Windows' own), and the
// C libraries of the cross toolchains run under qemu lack the conversion
// modules.
#if defined(COILCALC_ICONV_HAS_CP866)
// The UTF-16 code unit iconv gives for one code page 866 byte.
char16_t iconv_utf16_of(iconv_t converter, unsigned char byte) {
  char in_byte = static_cast<char>(byte);
  std::array<unsigned char, 4> out{};
  char* in = &in_byte;
  char* out_bytes = reinterpret_cast<char*>(out.data());
  std::size_t in_left = 1;
  std::size_t out_left = out.size();
  if (::iconv(converter, &in, &in_left, &out_bytes, &out_left) == static_cast<std::size_t>(-1) || out_left != 2) {
    return u'\uFFFF';
  }
  return static_cast<char16_t>(out[0] | (out[1] << 8));
}

TEST(Cp866Unicode, EveryByteIsTheCharacterOfTheCodePage) {
  const iconv_t converter = ::iconv_open("UTF-16LE", "CP866");
  ASSERT_NE(reinterpret_cast<iconv_t>(-1), converter);
  for (unsigned byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(static_cast<std::uint32_t>(iconv_utf16_of(converter, static_cast<unsigned char>(byte))),
              static_cast<std::uint32_t>(utf16_of_cp866[byte]));
  }
  ::iconv_close(converter);
}
#endif

TEST(Cp866Unicode, EveryCharacterOfTheCodePageComesBackAsItsByte) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(static_cast<char>(byte), cp866_of_utf16(utf16_of_cp866[byte]));
  }
}

TEST(Cp866Unicode, CharactersTheCodePageLacksBecomeAQuestionMark) {
  // Latin é, the euro sign, the Ukrainian І beside the Ё and Є the code page
  // has, and the replacement character.
  for (const char16_t unit : {u'\u00E9', u'\u20AC', u'\u0406', u'\u0400', u'\uFFFD'}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(unit));
    EXPECT_EQ('?', cp866_of_utf16(unit));
  }
}

// And the characters that became a '?' without being one, which the
// console's notice counts.
TEST(Cp866Unicode, TypedTextBecomesOneByteForEachCharacter) {
  struct Case {
    std::u16string_view typed;
    std::string_view bytes;
    std::size_t lacking;
  };
  const Case cases[] = {
      {u"10\r\n", "10\r\n", 0},
      {u"100\u0412 \u0433\u0440\u0430\u0434\r\n", "100\x82 \xA3\xE0\xA0\xA4\r\n", 0},  // 100В град
      {u"\x1A\r\n", "\x1A\r\n", 0},                                                    // Ctrl-Z and Enter
      {u"1\U0001F600"
       u"2",
       "1?2", 1},  // a surrogate pair
      {u"\xDE00"
       u"5",
       "5", 0},                        // the second half of a pair whose first half came in the read before
      {u"5\xD83D", "5?", 1},           // the first half, its second half still to come
      {u"1?\u20AC\u00E9", "1???", 2},  // a typed '?' is none of them; the euro sign and é are
  };
  for (const auto& c : cases) {
    std::array<char, 16> out{};
    const std::size_t size = cp866_of_typed(c.typed, out.data());
    EXPECT_EQ(c.bytes, std::string_view(out.data(), size));
    EXPECT_EQ(c.lacking, cp866_lacks(c.typed)) << c.bytes;
  }
}

TEST(Cp866Unicode, SurrogatesAreTheUnitsFromD800ToDFFFExactly) {
  // Each unit before an x: a character the code page lacks gives one '?',
  // the first half of a pair a '?' for the pair, its second half nothing.
  struct Case {
    char16_t unit;
    std::string_view bytes;
  };
  const Case cases[] = {
      {u'\uD7FF', "?x"},  // the last character before the surrogates
      {0xD800, "?x"},     // the first of the first halves
      {0xDBFF, "?x"},     // the last of them
      {0xDC00, "x"},      // the first of the second halves
      {0xDFFF, "x"},      // the last of them
      {u'\uE000', "?x"},  // the first character after the surrogates
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.unit));
    const char16_t typed[] = {c.unit, u'x'};
    std::array<char, 4> out{};
    const std::size_t size = cp866_of_typed({typed, 2}, out.data());
    EXPECT_EQ(c.bytes, std::string_view(out.data(), size));
  }
  // As whole characters: the pairs at both ends of the range they encode.
  for (const std::u16string_view pair : {u"\U00010000", u"\U0010FFFF"}) {
    std::array<char, 4> out{};
    EXPECT_EQ("?", std::string_view(out.data(), cp866_of_typed(pair, out.data())));
  }
}

}  // namespace
}  // namespace coilcalc
