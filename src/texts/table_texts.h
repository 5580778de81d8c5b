// The texts and the words in a terminal's character set by the program's own
// tables, for a build without the C library's conversions (the node runner):
// UTF-8, code page 866 and KOI8-R, which are what Russian terminals use;
// another set counts as one without Cyrillic letters.
#pragma once

#include <optional>
#include <string_view>

#include "texts/explanations.h"
#include "texts/texts.h"

namespace coilcalc {

// The character set of the locale that the environment names, as a C
// library reads it: the first of LC_ALL, LC_CTYPE and LANG that is set and
// not empty, and of that the part after the dot ("ru_RU.KOI8-R@x" gives
// "KOI8-R"); empty for C, POSIX, a name without one, or none at all.
std::string_view locale_charset(const char* lc_all, const char* lc_ctype, const char* lang);

// The texts converted from code page 866 into `charset`, in `storage`, or
// nothing when no table holds the set or the set lacks one of their
// characters: the same texts as the C library's conversion gives.
std::optional<Texts> texts_in_table_charset(std::string_view charset, TextStorage& storage);

// The words for a person (UTF-8) in `charset`, a character the set lacks
// written as the C library's transliteration of a Russian locale writes it
// ("<<" for «, '?' where it has none); null when no table holds the set.
WordsEncoder words_in_table_charset(std::string_view charset);

}  // namespace coilcalc
