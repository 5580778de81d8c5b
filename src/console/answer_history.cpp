/*
 * Keeps the answers in a ring: first_ stays 0 until every entry is in use, then moves on by one
 * with each answer added.
 */
#include "console/answer_history.h"

#include <algorithm>

namespace coilcalc {

std::string_view AnswerHistory::operator[](std::size_t i) const { return entries_[(first_ + i) % limit].view(); }

void AnswerHistory::add(std::string_view answer) {
  // Cut before the comparison, so that an overlong repeat still equals its kept form.
  answer = answer.substr(0, answer_capacity);
  if (answer.empty() || (count_ > 0 && (*this)[count_ - 1] == answer)) {
    return;
  }
  // Full: the newest takes the place of the oldest.
  Answer& entry = entries_[(first_ + count_) % limit];
  if (count_ == limit) {
    first_ = (first_ + 1) % limit;
  } else {
    ++count_;
  }
  std::copy(answer.begin(), answer.end(), entry.bytes.begin());
  entry.bytes[answer.size()] = '\0';
  entry.size = answer.size();
}

}  // namespace coilcalc
