# MPFR, the reference of the tests and fuzz targets of the sine, cosine and
# arctangent: COILCALC_HAVE_MPFR where its header and library are installed
# and a program using them builds (a fresh machine has neither).
find_path(COILCALC_MPFR_INCLUDE mpfr.h)
find_library(COILCALC_MPFR_LIBRARY mpfr)
find_library(COILCALC_GMP_LIBRARY gmp)
set(COILCALC_HAVE_MPFR OFF)
if(COILCALC_MPFR_INCLUDE AND COILCALC_MPFR_LIBRARY AND COILCALC_GMP_LIBRARY)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES ${COILCALC_MPFR_INCLUDE})
  set(CMAKE_REQUIRED_LIBRARIES ${COILCALC_MPFR_LIBRARY} ${COILCALC_GMP_LIBRARY})
  check_cxx_source_compiles("#include <mpfr.h>
int main() { mpfr_t x; mpfr_init2(x, 53); mpfr_clear(x); }" COILCALC_MPFR_WORKS)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(COILCALC_MPFR_WORKS)
    set(COILCALC_HAVE_MPFR ON)
  endif()
endif()
