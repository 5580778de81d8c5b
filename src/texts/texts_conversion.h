// The texts in another character set, converted piece by piece.
#pragma once

#include <cstddef>
#include <string_view>

#include "texts/texts.h"

namespace coilcalc {

// Converts every piece in place with `encode` (code page 866 bytes in, the
// set's bytes out through `out`, at most `out_left` of them), each appended
// to `storage` with a zero byte after it; false if a piece cannot be
// converted or the storage is full.
template <typename Encoder>
bool convert_texts(const Encoder& encode, TextStorage& storage, Texts& texts) {
  std::size_t used = 0;
  const auto convert = [&](auto& pieces) {
    for (auto& piece : pieces) {
      char* const start = storage.bytes.data() + used;
      char* out = start;
      std::size_t out_left = storage.bytes.size() - used - 1;
      if (!encode(piece, out, out_left)) {
        return false;
      }
      *out = '\0';
      piece = std::string_view(start, static_cast<std::size_t>(out - start));
      used += piece.size() + 1;
    }
    return true;
  };
  return convert(texts.prompts) && convert(texts.l1) && convert(texts.l2) && convert(texts.l3) && convert(texts.help);
}

}  // namespace coilcalc
