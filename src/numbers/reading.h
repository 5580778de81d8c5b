// What a person should hear of a decimal answer: what the conversion read,
// and what of the answer it left, and why. Only the words of a notice come
// from this; the value is the conversion's own.
#pragma once

#include <string_view>

#include "numbers/conversion.h"

namespace coilcalc {

struct AnswerReading {
  enum class Kind {
    number,            // a number, maybe with text after it
    empty,             // white space only: 0
    no_number,         // text with no number in it: 0, or -0 after a minus
    untaken_infinity,  // an infinity the conversion does not take: "inf", "INF" (no sign), "+Inf": 0
    untaken_nan,       // the same for NAN
  };
  Kind kind = Kind::number;
  Conversion conversion{};
  // What the conversion left: the text after the number, or the answer
  // that holds none, white space around it cut.
  std::string_view unread;
  // A comma ended the number where a point would have gone on: "1,5".
  bool decimal_comma = false;
  double with_point = 0;  // the value the answer gives with that comma a point
};

AnswerReading read_answer(std::string_view answer);

}  // namespace coilcalc
