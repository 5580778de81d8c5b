// The texts in any character set that iconv knows, for a terminal that shows
// neither code page 866 nor UTF-8. Only the builds that have iconv (POSIX)
// declare and define it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "texts/explanations.h"
#include "texts/texts.h"

namespace coilcalc {

// The texts converted from code page 866 into `charset` (an iconv name), in
// `storage`, or nothing when the set cannot hold them (no Cyrillic letters)
// or iconv does not know it.
std::optional<Texts> texts_in_charset(const char* charset, TextStorage& storage);

// Whether the words for a person can be shown in `charset`: iconv knows it,
// and it has Cyrillic letters.
bool charset_shows_words(const char* charset);

// The words for a person (UTF-8) in `charset`, a character the set lacks
// shown as iconv approximates it or as '?'; the size written. The converter
// is opened for each call and closed after it: a run has few notices, and
// nothing is kept between them.
std::size_t words_into_charset(const char* charset, std::string_view utf8, char* out, std::size_t room);

}  // namespace coilcalc
