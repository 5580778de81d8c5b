// The format's tables stored in the program, as constants: nothing to do at
// its start.

#include "numbers/format_tables.h"

namespace coilcalc::format_detail {

constexpr PointAndDecimals point_and_decimals = make_point_and_decimals();
constexpr IntegerTexts integer_texts = make_integer_texts();

}  // namespace coilcalc::format_detail
