// The texts in any character set that iconv knows, for a terminal that shows
// neither code page 866 nor UTF-8. Only the builds that have iconv (POSIX)
// declare and define it.
#pragma once

#include <optional>

#include "texts/explanations.h"
#include "texts/texts.h"

namespace coilcalc {

// The texts converted from code page 866 into `charset` (an iconv name), in
// `storage`, or nothing when the set cannot hold them (no Cyrillic letters)
// or iconv does not know it.
std::optional<Texts> texts_in_charset(const char* charset, TextStorage& storage);

// The words for a person (UTF-8) in `charset`, a character the set lacks
// shown as iconv approximates it or as '?'; null when the set has no
// Cyrillic letters or iconv does not know it. The converter is opened once,
// for the rest of the run.
WordsEncoder words_in_charset(const char* charset);

}  // namespace coilcalc
