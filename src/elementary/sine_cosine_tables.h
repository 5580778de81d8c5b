// The generated constants and tables of the sine and cosine.
#pragma once

#include <cstdint>

namespace coilcalc::elementary {

#include "elementary/sine_cosine_tables.inc"

}  // namespace coilcalc::elementary
