// Test-side code page 866: the expected texts are written in UTF-8 and
// converted here, independently of the program's own tables.
#pragma once

#include <string>
#include <string_view>

namespace coilcalc::testing {

std::string to_cp866(std::string_view utf8);
std::string from_cp866(std::string_view cp866);

// The program's texts as they should go out, in UTF-8.
namespace text {
inline constexpr std::string_view P1 = "Пожалуйста введите сопртивление R1 ,Ом  ";
inline constexpr std::string_view P2 = "Пожалуйста введите сопротивление R2, Ом ";
inline constexpr std::string_view P3 = "Пожалуйста введите напряжение на катушке, В  ";
inline constexpr std::string_view P4 = "Пожалуйста введите ток в катушке, A  ";
inline constexpr std::string_view P5 = "Пожалуйста введите угол между током и напряжением, град  ";
inline constexpr std::string_view P6 = "Если надо продолжить итерации, то наберите цифру 1  ";
}  // namespace text

// The three result lines for the six printed numbers, in UTF-8.
std::string result_lines(std::string_view us, std::string_view fsg, std::string_view u2r, std::string_view f22,
                         std::string_view ii, std::string_view r2_current);

}  // namespace coilcalc::testing
