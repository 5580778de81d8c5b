// The character sets the program converts by its own tables (the node
// runner's terminal), checked against the C library's conversions, which
// the native build uses for the same sets.

#include "texts/table_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <optional>
#include <string>

#if defined(COILCALC_ICONV_TEXTS)
#include <iconv.h>

#include "texts/iconv_texts.h"
#endif

namespace coilcalc {
namespace {

// Checks the path from the locale variables to a character set's name, and from that name to the
// prompts and the converted words. The first tests compare with literal names and bytes and need
// no installed locale. Those built with COILCALC_ICONV_TEXTS take iconv's results as the
// reference, and their fixture puts back the process-wide LC_CTYPE that a test may change.
TEST(TableTexts, TheLocalesSetIsReadAsACLibraryReadsIt) {
  // The expected name is what stands after the dot and before any @, spelled as in the variable:
  // koi8r stays koi8r. C and POSIX name no set and give an empty one, even with a later variable
  // set.
  const struct {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    std::string_view charset;
  } cases[] = {
      {nullptr, nullptr, "ru_RU.KOI8-R", "KOI8-R"},
      {nullptr, "ru_RU.KOI8-R", "en_US.UTF-8", "KOI8-R"},
      {"en_US.ISO-8859-1", "ru_RU.KOI8-R", "ru_RU.UTF-8", "ISO-8859-1"},
      {"", "", "ru_RU.koi8r", "koi8r"},  // set but empty: the next one
      {nullptr, nullptr, "ru_RU.UTF-8@latin", "UTF-8"},
      {nullptr, nullptr, "C", ""},
      {nullptr, nullptr, "POSIX", ""},
      {nullptr, "C", "ru_RU.KOI8-R", ""},  // the first that is set decides
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang == nullptr ? "(none)" : c.lang);
    EXPECT_EQ(c.charset, locale_charset(c.lc_all, c.lc_ctype, c.lang));
  }
}

TEST(TableTexts, SetsWithATableHaveTextsAndWords) {
  // Case and punctuation in a name do not matter, and a set must have both its texts and its
  // words.
  for (const char* charset : {"UTF-8", "utf8", "KOI8-R", "koi8r", "KOI8_R", "CP866", "IBM866"}) {
    SCOPED_TRACE(charset);
    TextStorage storage{};
    EXPECT_TRUE(texts_in_table_charset(charset, storage).has_value());
    EXPECT_NE(nullptr, words_in_table_charset(charset));
  }
  // No Cyrillic letters, none known, a neighbour of KOI8-R's, no set at all.
  for (const char* charset : {"ISO-8859-1", "ANSI_X3.4-1968", "no such set", "KOI8-U", ""}) {
    SCOPED_TRACE(charset);
    TextStorage storage{};
    EXPECT_FALSE(texts_in_table_charset(charset, storage).has_value());
    // A set without a table gives a null function, so callers test the pointer before they call
    // it.
    EXPECT_EQ(nullptr, words_in_table_charset(charset));
  }
}

// Takes only a set that has a table, since the function is called without a null test. Output
// beyond 256 bytes would be cut.
std::string words_in(std::string_view charset, std::string_view utf8) {
  std::array<char, 256> out{};
  return {out.data(), words_in_table_charset(charset)(utf8, out.data(), out.size())};
}

TEST(TableTexts, WordsAreTheSetsBytesAndApproximations) {
  EXPECT_EQ("\xF0\xD2\xCF\xDE\xC9\xD4\xC1\xCE\xCF 10: <<Ohm>>", words_in("KOI8-R", "Прочитано 10: «Ohm»"));
  // The set has bytes for the middle dot (9E) and the degree sign (9C); the minus sign becomes a
  // hyphen and φ a question mark.
  EXPECT_EQ("Ir = I\xCB\x9Esin(90\x9C - ?)", words_in("KOI8-R", "Ir = Iк·sin(90° − φ)"));
  // Here the root has a byte, FB, while the superscript two falls back to a plain 2.
  EXPECT_EQ("I = \xFB(Ir2 + Ia2), 180/?", words_in("CP866", "I = √(Ir² + Ia²), 180/π"));
  EXPECT_EQ("угол φ", words_in("UTF-8", "угол φ"));
  // What does not fit is cut before a whole character.
  std::array<char, 8> small{};
  EXPECT_EQ(7U, words_in_table_charset("KOI8-R")("Ток «I»", small.data(), 7));
  EXPECT_EQ(std::string_view("\xF4\xCF\xCB <<I"), std::string_view(small.data(), 7));
}

#if defined(COILCALC_ICONV_TEXTS)
// The native build's conversions: iconv, in the locale it runs in.
class CLibraryLocale : public ::testing::Test {
 protected:
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  // Copied into a string before the test body runs, because a later setlocale may overwrite the
  // text behind the returned pointer.
  std::string saved_ = std::setlocale(LC_CTYPE, nullptr);
};

using TableTextsAsTheCLibrary = CLibraryLocale;

// A round trip for the upper 128 bytes: iconv turns each into UTF-8, and the table must turn that
// back into the same byte.
TEST_F(TableTextsAsTheCLibrary, EveryKoi8RByteIsTheCharacterTheCLibrarySays) {
  const iconv_t converter = ::iconv_open("UTF-8", "KOI8-R");
  // iconv_open reports failure as -1, not as null.
  ASSERT_NE(reinterpret_cast<iconv_t>(-1), converter);
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    SCOPED_TRACE(byte);
    char in_byte = static_cast<char>(byte);
    std::array<char, 8> utf8{};
    char* in = &in_byte;
    char* to = utf8.data();
    // iconv moves the pointers and lowers the counts, so all four are set anew for each byte. For
    // C1, the letter а, it writes two bytes and leaves to_left at 6, hence the length 8 - 6 = 2
    // below.
    std::size_t in_left = 1;
    std::size_t to_left = utf8.size();
    ASSERT_NE(static_cast<std::size_t>(-1), ::iconv(converter, &in, &in_left, &to, &to_left));
    EXPECT_EQ(std::string(1, in_byte), words_in("KOI8-R", {utf8.data(), utf8.size() - to_left}));
  }
  ::iconv_close(converter);
}

TEST_F(TableTextsAsTheCLibrary, TextsAreTheCLibrarysInTheSameSet) {
  for (const char* charset : {"KOI8-R", "UTF-8", "CP866"}) {
    SCOPED_TRACE(charset);
    // Each conversion fills storage of its own, so the second cannot overwrite the first before
    // they are compared.
    TextStorage table_storage{};
    TextStorage iconv_storage{};
    const std::optional<Texts> table = texts_in_table_charset(charset, table_storage);
    const std::optional<Texts> reference = texts_in_charset(charset, iconv_storage);
    ASSERT_TRUE(table.has_value());
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->prompts, table->prompts);
    EXPECT_EQ(reference->l1, table->l1);
    EXPECT_EQ(reference->l2, table->l2);
    EXPECT_EQ(reference->l3, table->l3);
    EXPECT_EQ(reference->help, table->help);
  }
}

// Every character the words are written with that is not a Russian letter.
TEST_F(TableTextsAsTheCLibrary, WordsAreTheCLibrarysInARussianLocale) {
  // On failure setlocale returns null and leaves the locale unchanged, so the test skips instead
  // of comparing under another one.
  if (std::setlocale(LC_CTYPE, "ru_RU.KOI8-R") == nullptr) {
    GTEST_SKIP() << "ru_RU.KOI8-R is not installed (localedef makes it)";
  }
  const std::string_view words =
      "Прочитано 10: «Ohm» не прочитано. Ir = Iк·sin(90° − φ) + Uк/R2; I = √(Ir² + Ia²); f2° = f2·180/π. Ёё\n";
  for (const char* charset : {"KOI8-R", "IBM866"}) {
    SCOPED_TRACE(charset);
    // Stops here for a set iconv cannot serve, as words_into_charset would then give no bytes to
    // compare with.
    ASSERT_TRUE(charset_shows_words(charset));
    std::array<char, 256> out{};
    EXPECT_EQ(std::string(out.data(), words_into_charset(charset, words, out.data(), out.size())),
              words_in(charset, words));
  }
}
#endif

}  // namespace
}  // namespace coilcalc
