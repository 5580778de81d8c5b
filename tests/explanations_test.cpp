// The words a person hears: what an answer was read as, and why a run
// stopped.

#include "texts/explanations.h"

#include <gtest/gtest.h>

#include <string>

#include "console/answer.h"
#include "numbers/reading.h"

namespace coilcalc {
namespace {

// Compares the Russian texts shown to the user, byte for byte, with the expected ones. Answer
// notices come from this helper, which passes the typed text through read_answer and the reading
// on to answer_notice; fault texts come from explained, which runs the whole computation first.
// Both copy the view into a string at once, so no result depends on a temporary. An empty string
// stands for nothing to say.
std::string notice(Prompt question, std::string_view answer, std::size_t line_size = 0, std::size_t replaced = 0) {
  return std::string(answer_notice(question, read_answer(answer), line_size, answer_capacity, replaced).view());
}

TEST(AnswerNotice, SaysWhatTheConsoleReadAndWhy) {
  // The words include the final newline. A sign survives even where no number is read, so "-" and
  // "-Inf" give -0, and the suggestion with a point keeps it too: "-1,5" is read as -1 and would
  // have been -1.5. The overflow text depends on the question, because the coil answers are
  // converted later than the others.
  const struct {
    Prompt question;
    const char* answer;
    const char* words;
  } cases[] = {
      // Read as typed: nothing to say.
      {ask_coil_current, "1", ""},
      {ask_r1, "  10  ", ""},
      {ask_angle, "-1e-3", ""},
      {ask_coil_voltage, "+INF", ""},
      {ask_coil_current, "1,5", "Прочитано 1: запятая заканчивает число, с точкой было бы 1.5.\n"},
      {ask_r2, "0,5", "Прочитано 0: запятая заканчивает число, с точкой было бы 0.5.\n"},
      {ask_r2, ",25", "Прочитано 0: запятая заканчивает число, с точкой было бы 0.25.\n"},
      {ask_r2, "-1,5", "Прочитано -1: запятая заканчивает число, с точкой было бы -1.5.\n"},
      // A comma after a point or an exponent ends the number either way.
      {ask_r2, "1.5,5", "Прочитано 1.5: «,5» не прочитано.\n"},
      {ask_r2, "1e2,5", "Прочитано 100: «,5» не прочитано.\n"},
      {ask_coil_current, "", "Прочитано 0: ответ пуст.\n"},
      {ask_coil_current, "   ", "Прочитано 0: ответ пуст.\n"},
      {ask_r1, "abc", "Прочитано 0: в «abc» нет числа.\n"},
      {ask_r1, "-", "Прочитано -0: в «-» нет числа.\n"},
      {ask_r1, "100 Ohm", "Прочитано 100: «Ohm» не прочитано.\n"},
      {ask_r1, "100\xD0\x9E\xD0\xBC", "Прочитано 100: конец ответа после числа не прочитан.\n"},
      {ask_angle, "inf", "Прочитано 0: бесконечность пишется +INF или -INF.\n"},
      {ask_angle, "INF", "Прочитано 0: бесконечность пишется +INF или -INF.\n"},
      {ask_angle, "-Inf", "Прочитано -0: бесконечность пишется +INF или -INF.\n"},
      {ask_angle, "nan", "Прочитано 0: не-число пишется +NAN или -NAN.\n"},
      {ask_angle, "+INFINITY", "Прочитано +INF: «INITY» не прочитано.\n"},
      {ask_r1, "2e4932",
       "Переполнение: число больше наибольшего 80-битного (около 1.19e4932), консоль остановится сразу после "
       "этого ответа.\n"},
      {ask_angle, "2e4932",
       "Переполнение: число больше наибольшего 80-битного (около 1.19e4932), консоль остановится сразу после "
       "этого ответа.\n"},
      // The three coil answers are converted once the angle is read.
      {ask_coil_voltage, "2e4932",
       "Переполнение: число больше наибольшего 80-битного (около 1.19e4932), консоль остановится после ответа "
       "на угол.\n"},
      {ask_coil_current, "2e4932",
       "Переполнение: число больше наибольшего 80-битного (около 1.19e4932), консоль остановится после ответа "
       "на угол.\n"},
      // The continue answer is no decimal.
      {ask_continue, "1,5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // One side is a std::string, so the contents are compared and not the pointers.
    EXPECT_EQ(c.words, notice(c.question, c.answer));
  }
}

TEST(AnswerNotice, SaysWhatTheLineLostAndWhatWasReplaced) {
  // The line's length is passed separately from the answer, so a short answer can stand for a long
  // line. 80 bytes is the first length reported and 79 still passes silently, which ties these
  // texts to the value of answer_capacity.
  EXPECT_EQ("Прочитано 5: строка длиной 95 байт, взяты первые 79.\n", notice(ask_r1, "5", 95));
  EXPECT_EQ("Прочитано 5: строка длиной 80 байт, взяты первые 79.\n", notice(ask_r1, "5", 80));
  EXPECT_EQ("", notice(ask_r1, "5", 79));
  // Several remarks form one sentence, joined by semicolons with one full stop at the end; the
  // remark on the number comes first.
  EXPECT_EQ("Прочитано 0: в «?» нет числа; знаков, которых нет в кодовой странице 866: 1, они прочитаны как «?».\n",
            notice(ask_r1, "?", 1, 1));
  EXPECT_EQ("Прочитано 1: запятая заканчивает число, с точкой было бы 1.5; строка длиной 80 байт, взяты первые 79.\n",
            notice(ask_coil_current, "1,5", 80));
}

// The explanation after the two lines of the stop.
std::string explained(double R1, double R2, double u01, double ik1, double ff1) {
  const CircuitInputs in{R1, R2, compute_pi(), u01, ik1, ff1};
  return std::string(fault_explanation(compute(in), in).view());
}

TEST(FaultExplanation, NamesTheStepItsValuesAndTheAnswerToChange) {
  // A zero R2 faults in the first step, so the later steps do not matter.
  EXPECT_EQ(
      "Деление на ноль на шаге 1: Ir = Iк·sin(90° − φ) + Uк/R2.\n"
      "Операция: 100 / 0; значения шага: Iк = 1, φ = 60, Uк = 100, R2 = 0.\n"
      "Измените ответ: R2.\n",
      explained(10, 0, 100, 1, 60));
  // Without coil current Ia is zero, while Ir is still 100 / 450 = 0.2222222222222222, so the
  // first zero divisor appears in step 5.
  EXPECT_EQ(
      "Деление на ноль на шаге 5: f2 = arctg(Ir/Ia).\n"
      "Операция: 0.2222222222222222 / 0; значения шага: Ir = 0.2222222222222222, Ia = 0.\n"
      "Измените ответ: ток в катушке Iк.\n",
      explained(10, 450, 100, 0, 60));
  // A zero R1 passes the current steps and makes Ua zero, which is not divided by until step 10.
  EXPECT_EQ(
      "Деление на ноль на шаге 10: fs = arctg(Ur/Ua).\n"
      "Операция: 100 / 0; значения шага: Ur = 100, Ua = 0.\n"
      "Измените ответ: R1.\n",
      explained(0, 450, 100, 1, 60));
  // The same zero R2 with no voltage gives 0 / 0, an invalid operation instead of a division by
  // zero; the answer to change is still R2.
  EXPECT_EQ(
      "Недопустимая операция (у неё нет значения) на шаге 1: Ir = Iк·sin(90° − φ) + Uк/R2.\n"
      "Операция: 0 / 0; значения шага: Iк = 1, φ = 60, Uк = 0, R2 = 0.\n"
      "Измените ответ: R2.\n",
      explained(10, 0, 0, 1, 60));
  // 1e10 / 1e-300 would be 1e310. Either operand could be at fault, so the text offers both
  // answers.
  EXPECT_EQ(
      "Переполнение (результат больше 1.7976931348623157e+308) на шаге 1: Ir = Iк·sin(90° − φ) + Uк/R2.\n"
      "Операция: 1e+10 / 1e-300; значения шага: Iк = 1, φ = 60, Uк = 1e+10, R2 = 1e-300.\n"
      "Измените один из ответов: R2, напряжение на катушке Uк.\n",
      explained(10, 1e-300, 1e10, 1, 60));
  // Ordinary values raise no fault, and the explanation has to be empty.
  EXPECT_EQ("", explained(10, 450, 100, 1, 60));
}

TEST(FaultExplanation, NamesTheAnswerWhoseConversionOverflowed) {
  // Needs only the question and no circuit inputs, since this overflow happens while an answer is
  // being converted, before there is anything to compute.
  EXPECT_EQ(
      "Переполнение при чтении ответа: R1. Число больше наибольшего 80-битного (около 1.19e4932), в котором "
      "консоль переводит ответ.\n"
      "Измените ответ: R1.\n",
      std::string(conversion_overflow_explanation(ask_r1).view()));
}

}  // namespace
}  // namespace coilcalc
