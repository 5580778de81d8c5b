// The format's tables filled when the WebAssembly module starts, not stored
// in it: they are 20,000 bytes, and the page's first visit carries the
// module. Each instance of it fills them again (some 40,000 instructions).
// A call of a function that is not constexpr is no constant expression, so
// the compiler leaves the tables to the module's start; nothing formats a
// number before main. The page's test of the first visit's bytes sees it if
// an optimiser ever stores them again.

#include "numbers/format_tables.h"

namespace coilcalc::format_detail {
namespace {

PointAndDecimals filled_point_and_decimals() noexcept { return make_point_and_decimals(); }
IntegerTexts filled_integer_texts() noexcept { return make_integer_texts(); }

}  // namespace

const PointAndDecimals point_and_decimals = filled_point_and_decimals();
const IntegerTexts integer_texts = filled_integer_texts();

}  // namespace coilcalc::format_detail
