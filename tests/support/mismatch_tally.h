// The count of a differential test's comparisons and the first few
// mismatches, so that a failure shows examples instead of millions of lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace coilcalc::testing {

class MismatchTally {
 public:
  void count() { ++compared_; }

  // A mismatch; `describe` gives its text, asked for only while few are kept.
  template <typename Describe>
  void mismatch(Describe describe) {
    ++mismatches_;
    if (examples_.size() < kept_examples) {
      examples_.push_back(describe());
    }
  }

  bool all_equal() const { return mismatches_ == 0; }
  std::size_t compared() const { return compared_; }

  std::string report() const {
    std::string text = std::to_string(mismatches_) + " of " + std::to_string(compared_) + " differ";
    for (const std::string& example : examples_) {
      text += "\n  " + example;
    }
    return text;
  }

 private:
  static constexpr std::size_t kept_examples = 10;
  std::size_t compared_ = 0;
  std::size_t mismatches_ = 0;
  std::vector<std::string> examples_;
};

}  // namespace coilcalc::testing
