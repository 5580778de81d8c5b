// The earlier answers to one question, for recall at its prompt.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/answer.h"

namespace coilcalc {

// The last answers given to one question, oldest first. An answer equal to
// the one before it is kept once, an empty one not at all, and only the last
// `limit` are kept, in storage of fixed size: a long session needs no more
// memory than a short one.
class AnswerHistory {
 public:
  static constexpr std::size_t limit = 100;

  // Longer than an answer holds, it is cut there.
  void add(std::string_view answer);
  std::size_t size() const { return count_; }
  // The i-th answer kept, 0 the oldest; its bytes are zero-terminated.
  std::string_view operator[](std::size_t i) const;

 private:
  std::array<Answer, limit> entries_{};
  std::size_t first_ = 0;  // the oldest entry, once all are in use
  std::size_t count_ = 0;
};

}  // namespace coilcalc
