// The continue answer's integer conversion against the plain model: white
// space, one sign, digits wrapping in 32 bits, negated after a minus, the low
// 16 bits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue_model.h"
#include "finding.h"
#include "numbers/conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const int expected = coilcalc::model::integer_value(answer);
  const int converted = coilcalc::convert_integer(answer);
  if (converted != expected) {
    coilcalc::fuzzing::finding("convert_integer gave " + std::to_string(converted) + ", the model " +
                               std::to_string(expected));
  }
  return 0;
}
