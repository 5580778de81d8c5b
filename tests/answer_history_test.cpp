// The answers kept for recall at one prompt: order, repeats, the limit and
// the bytes handed to the line editor.

#include "console/answer_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace coilcalc {
namespace {

// Copies the history into strings from index 0, the oldest, so that a whole history compares with
// a list by length, order and bytes.
std::vector<std::string> kept(const AnswerHistory& history) {
  std::vector<std::string> answers;
  for (std::size_t i = 0; i < history.size(); ++i) {
    answers.emplace_back(history[i]);
  }
  return answers;
}

TEST(AnswerHistory, KeepsAnswersOldestFirstAndARepeatOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> given;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"in the order given", {"100", "50", "1"}, {"100", "50", "1"}},
      {"a repeat of the previous answer once", {"100", "100", "50", "50", "50"}, {"100", "50"}},
      {"an earlier answer again is newest again", {"100", "50", "100"}, {"100", "50", "100"}},
      {"empty answers not at all", {"", "100", "", "100"}, {"100"}},
      {"answers differing in a late byte both", {"100 ", "100"}, {"100 ", "100"}},
      {"79 bytes of a longer answer", {std::string(79, '7') + "8"}, {std::string(79, '7')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh history for each case, or the last answer of one case could swallow an equal first
    // answer of the next.
    AnswerHistory history;
    for (const auto& answer : c.given) {
      history.add(answer);
    }
    EXPECT_EQ(c.kept, kept(history));
  }
}

TEST(AnswerHistory, KeepsTheLastHundredAnswers) {
  AnswerHistory history;
  for (int i = 0; i < 250; ++i) {
    history.add(std::to_string(i));
    // Successive numbers differ, so each one is added: the size follows i + 1 up to 100 and stays
    // there.
    ASSERT_EQ(std::min(i + 1, 100), static_cast<int>(history.size()));
  }
  for (std::size_t i = 0; i < history.size(); ++i) {
    // Of 0 to 249 the last hundred remain, so index 0 holds 150 and index 99 holds 249.
    EXPECT_EQ(std::to_string(150 + i), history[i]);
  }
  // The repeat test looks at the newest answer, wherever it lies.
  history.add("249");
  EXPECT_EQ(100U, history.size());
  // Had the repeated 249 been stored, 150 would have been pushed out and 151 would be the oldest.
  EXPECT_EQ("150", history[0]);
}

TEST(AnswerHistory, AnswersAreZeroTerminatedForTheEditor) {
  AnswerHistory history;
  const std::string answers[] = {"123456789", "1", std::string(79, '9')};
  for (const auto& answer : answers) {
    history.add(answer);
  }
  for (std::size_t i = 0; i < history.size(); ++i) {
    // Reads the byte just past the answer, which size() does not count; for the 79-byte answer
    // that is index 79.
    EXPECT_EQ('\0', history[i].data()[history[i].size()]) << history[i];
  }
}

}  // namespace
}  // namespace coilcalc
