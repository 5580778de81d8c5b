/*
 * Runs a whole line through scan_answer once; a line that merely runs out counts as ended by a
 * line feed.
 */
#include "console/answer.h"

namespace coilcalc {

LineAnswer answer_of_line(std::string_view line) {
  LineAnswer result{};
  const AnswerScan scan = scan_answer(line, result.answer);
  result.end = scan.end == AnswerEnd::end_of_input ? AnswerEnd::end_of_input : AnswerEnd::line_feed;
  result.line_size = scan.end == AnswerEnd::open ? scan.used : scan.used - 1;
  return result;
}

}  // namespace coilcalc
