// The console streams with memory behind their system calls: every byte
// written goes out once and in order, whatever counts the write call
// returns, and answers keep their bytes wherever a block of input ends; one
// set of answer rules for blocks of input, the line editor's lines and a
// whole line as the page hands it over.

#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "numbers/conversion.h"

namespace coilcalc {
namespace {

ssize_t discard_write(int /*fd*/, const void* /*buffer*/, std::size_t size) { return static_cast<ssize_t>(size); }

// Where a write error would be reported: no write here fails.
const ErrorStream unused_errors(2, discard_write);

// The output stream with a guard band after it: a write past its buffer
// shows in the band.
struct GuardedOutput {
  static constexpr char guard_byte = '\x5A';
  explicit GuardedOutput(WriteCall call) : output(1, call, unused_errors) { guard.fill(guard_byte); }
  bool guard_intact() const {
    return std::all_of(guard.begin(), guard.end(), [](char c) { return c == guard_byte; });
  }
  Output output;
  std::array<char, 4 * Output::capacity> guard{};
};

// What the fake write call does and what it received.
struct Sink {
  std::size_t most_per_call = 0;  // 0: all it is given
  bool interrupt_every_third = false;
  const GuardedOutput* owner = nullptr;
  std::string received;
  unsigned calls = 0;
  bool read_outside = false;  // asked to write bytes from outside the stream
};
Sink sink;

ssize_t fake_write(int /*fd*/, const void* buffer, std::size_t size) {
  ++sink.calls;
  if (sink.interrupt_every_third && sink.calls % 3 == 0) {
    errno = EINTR;
    return -1;
  }
  const auto* bytes = static_cast<const char*>(buffer);
  const auto* stream = reinterpret_cast<const char*>(&sink.owner->output);
  if (bytes < stream || bytes + size > stream + sizeof(Output)) {
    sink.read_outside = true;
  }
  const std::size_t taken = sink.most_per_call == 0 ? size : std::min(size, sink.most_per_call);
  sink.received.append(bytes, taken);
  return static_cast<ssize_t>(taken);
}

// Bytes that tell every position from its neighbours.
std::string pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>('A' + (i * 7 + seed) % 53);
  }
  return bytes;
}

TEST(Output, EveryByteGoesOutOnceInOrderWhateverTheWriteCallTakes) {
  struct Case {
    const char* name;
    std::size_t most_per_call;
    bool interrupt_every_third;
  };
  const Case cases[] = {
      {"whole writes", 0, false},
      {"one byte per call", 1, false},
      {"4097 bytes per call", 4097, false},
      {"one byte short of the buffer per call", Output::capacity - 1, false},
      {"short and interrupted calls", 1000, true},
  };
  constexpr std::size_t capacity = Output::capacity;
  // Pieces that fill the buffer exactly, overfill it by one byte, span it
  // several times, and small ones around them.
  const std::size_t sizes[] = {10, capacity - 10, 1, capacity - 1, 2, capacity, capacity + 1, 3 * capacity + 7, 5, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto guarded = std::make_unique<GuardedOutput>(fake_write);
    sink = Sink{c.most_per_call, c.interrupt_every_third, guarded.get(), {}, 0, false};
    std::string expected;
    unsigned seed = 0;
    for (const std::size_t size : sizes) {
      const std::string piece = pattern(size, seed++);
      guarded->output.write(piece);
      expected += piece;
      // A number where the buffer has little room left.
      guarded->output.write_number(1.5);
      expected += " 1.500";
      // As much of it as a padded text holds, copied in whole blocks, and
      // as the pieces around numbers.
      const std::string text = piece.substr(0, PaddedText::capacity - 1);
      const std::array<PaddedText, 3> pieces = {PaddedText{text}, PaddedText{"<", text}, PaddedText{">"}};
      guarded->output.write(pieces[0]);
      expected += text;
      const std::array<double, 2> numbers = {-2.5, 1000};
      guarded->output.write_with_numbers(pieces, numbers);
      expected += text + "-2.500<" + text + "1000.000>";
    }
    // More pieces and numbers than the whole buffer holds.
    const std::vector<PaddedText> many(400, PaddedText{pattern(PaddedText::capacity, seed)});
    const std::vector<double> numbers(many.size() - 1, 0.25);
    guarded->output.write_with_numbers(many, numbers);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      expected += std::string(many[i].view()) + " 0.250";
    }
    expected += many.back().view();
    guarded->output.flush();
    EXPECT_TRUE(sink.received == expected) << sink.received.size() << " bytes out of " << expected.size();
    EXPECT_FALSE(sink.read_outside);
    EXPECT_TRUE(guarded->guard_intact());
  }
}

// Texts and result lines where the buffer has little room left: whatever
// the room, nothing is copied past the buffer, and every byte goes out.
TEST(Output, CopiesNothingPastItsBufferWhateverRoomIsLeft) {
  const std::string wide = pattern(PaddedText::capacity - 1, 1);
  struct TextCase {
    const char* name;
    PaddedText text;
  };
  const TextCase texts[] = {
      {"an empty text", PaddedText{}},
      {"one byte", PaddedText{"a"}},
      {"one whole block", PaddedText{pattern(PaddedText::block_size, 2)}},
      {"a byte into the second block", PaddedText{pattern(PaddedText::block_size + 1, 3)}},
      {"two whole blocks", PaddedText{pattern(2 * PaddedText::block_size, 6)}},
      {"a byte into the third block", PaddedText{pattern(2 * PaddedText::block_size + 1, 7)}},
      {"the widest text", PaddedText{wide}},
  };
  for (const auto& t : texts) {
    for (std::size_t room = 0; room <= 3 * PaddedText::block_size + 1; ++room) {
      SCOPED_TRACE(std::string(t.name) + ", " + std::to_string(room) + " bytes of room");
      auto guarded = std::make_unique<GuardedOutput>(fake_write);
      sink = Sink{0, false, guarded.get(), {}, 0, false};
      const std::string filler = pattern(Output::capacity - room, 4);
      guarded->output.write(filler);
      guarded->output.write(t.text);
      EXPECT_TRUE(guarded->guard_intact());
      guarded->output.flush();
      EXPECT_TRUE(sink.received == filler + std::string(t.text.view())) << sink.received.size() << " bytes";
    }
  }
  // The widest pieces around the widest numbers: 3,669 bytes.
  const std::vector<PaddedText> pieces(7, PaddedText{wide});
  const std::vector<double> numbers(pieces.size() - 1, -DBL_MAX);
  std::string line;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::array<char, 400> number{};
    std::snprintf(number.data(), number.size(), "%6.3f", numbers[i]);
    line += wide + number.data();
  }
  line += wide;
  for (const std::size_t room : {std::size_t{0}, std::size_t{2000}, line.size() - 1, line.size(), std::size_t{4000}}) {
    SCOPED_TRACE("result line, " + std::to_string(room) + " bytes of room");
    auto guarded = std::make_unique<GuardedOutput>(fake_write);
    sink = Sink{0, false, guarded.get(), {}, 0, false};
    const std::string filler = pattern(Output::capacity - room, 5);
    guarded->output.write(filler);
    guarded->output.write_with_numbers(pieces, numbers);
    EXPECT_TRUE(guarded->guard_intact());
    guarded->output.flush();
    EXPECT_TRUE(sink.received == filler + line) << sink.received.size() << " bytes";
  }
}

// The fake read call hands out the blocks in turn, then end of file.
std::vector<std::string> blocks;
std::size_t next_block = 0;

ssize_t fake_read(int /*fd*/, void* buffer, std::size_t size) {
  if (next_block == blocks.size()) {
    return 0;
  }
  const std::string& block = blocks[next_block++];
  EXPECT_LE(block.size(), size);
  std::memcpy(buffer, block.data(), block.size());
  return static_cast<ssize_t>(block.size());
}

const PaddedText no_prompt{};

TEST(LineReader, AnswersOfSeventyEightToEightyBytesAtABlockEdge) {
  // Spaces and then digits, so that the value shows which bytes were kept:
  // the 79th byte is the last one that counts.
  const auto answer_of = [](std::size_t size) { return std::string(size - 4, ' ') + "1234"; };
  struct Case {
    std::size_t size;
    double value;  // of its first 79 bytes
  };
  const Case cases[] = {{78, 1234.0}, {79, 1234.0}, {80, 123.0}};
  for (const auto& c : cases) {
    const std::string answer = answer_of(c.size);
    const std::string kept = answer.substr(0, answer_capacity);
    // The block ends after the answer, inside it, or after its line feed.
    for (std::size_t cut = c.size - 2; cut <= c.size + 1; ++cut) {
      SCOPED_TRACE(std::to_string(c.size) + " bytes, block ends after " + std::to_string(cut));
      const std::string input = answer + "\n" + answer + "\n";
      blocks = {input.substr(0, cut), input.substr(cut, c.size + 1), input.substr(cut + c.size + 1)};
      next_block = 0;
      auto output = std::make_unique<Output>(1, discard_write, unused_errors);
      auto reader = std::make_unique<LineReader>(0, fake_read, *output);
      for (int i = 0; i < 2; ++i) {
        const std::optional<std::string_view> read = reader->ask(ask_r1, no_prompt);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(kept, *read);
        EXPECT_EQ(c.value, convert_decimal(*read).value);
      }
      EXPECT_FALSE(reader->ask(ask_r2, no_prompt).has_value());
    }
  }
}

// One line of input and what it makes of the answer to its question.
struct LineCase {
  const char* name;
  std::string line;                   // without its line feed
  std::optional<std::string> answer;  // none: the input ends without one
  bool ends_input = false;            // a 1A in the line ends the input
};

const LineCase line_cases[] = {
    {"an empty line is an empty answer", "", "", false},
    {"digits", "10", "10", false},
    {"carriage returns dropped wherever they stand", "\r1\r0\r", "10", false},
    {"a line of a carriage return only is an empty answer", "\r", "", false},
    {"the first 79 bytes kept", std::string(79, '1') + "2", std::string(79, '1'), false},
    {"a carriage return takes no room", std::string(78, ' ') + "\r56", std::string(78, ' ') + "5", false},
    {"every other byte kept, NUL and controls and 80 to FF too",
     std::string("\0"
                 "5\x1B\x19\t\x7F\x80\xFF",
                 9),
     std::string("\0"
                 "5\x1B\x19\t\x7F\x80\xFF",
                 9),
     false},
    {"1A ends the input, the bytes before it still an answer",
     "10\x1A"
     "20",
     "10", true},
    {"1A after the 79 bytes kept", std::string(100, '1') + "\x1A", std::string(79, '1'), true},
    {"1A with no byte before it ends the input without an answer",
     "\x1A"
     "20",
     std::nullopt, true},
    {"a carriage return is no byte before a 1A", "\r\x1A", std::nullopt, true},
};

std::optional<std::string> bytes_of(const std::optional<std::string_view>& answer) {
  return answer ? std::optional<std::string>(*answer) : std::nullopt;
}

// The answer that follows the line's when the line does not end the input.
std::optional<std::string> next_answer(const LineCase& c) {
  return c.ends_input ? std::nullopt : std::optional<std::string>("7");
}

TEST(Answer, OfAWholeLineAsThePageHandsItOver) {
  for (const auto& c : line_cases) {
    SCOPED_TRACE(c.name);
    const LineAnswer got = answer_of_line(c.line);
    EXPECT_EQ(c.ends_input, got.end == AnswerEnd::end_of_input);
    ASSERT_EQ(c.answer.has_value(), got.counts());
    EXPECT_EQ(c.answer.value_or(""), got.answer.view());
    // How much of the line the rules took, which the page shows: up to the
    // 1A that ended it.
    EXPECT_EQ(std::min(c.line.find('\x1A'), c.line.size()), got.line_size);
    // The bytes kept, zero-terminated inside the answer's storage.
    ASSERT_LT(got.answer.size, got.answer.bytes.size());
    EXPECT_EQ('\0', got.answer.bytes[got.answer.size]);
  }
}

TEST(LineReader, EachLineIsTheAnswerWhereverTheBlocksOfInputEnd) {
  // The line, then a next answer that only the end of input forestalls.
  for (const auto& c : line_cases) {
    const std::string input = c.line + "\n7\n";
    // A read of no bytes is the end of input: both blocks hold some.
    for (std::size_t cut = 1; cut < input.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + ", the first block " + std::to_string(cut) + " bytes");
      blocks = {input.substr(0, cut), input.substr(cut)};
      next_block = 0;
      auto output = std::make_unique<Output>(1, discard_write, unused_errors);
      auto reader = std::make_unique<LineReader>(0, fake_read, *output);
      const std::optional<std::string> first = bytes_of(reader->ask(ask_r1, no_prompt));
      EXPECT_EQ(c.answer, first);
      if (first) {
        EXPECT_EQ(next_answer(c), bytes_of(reader->ask(ask_r2, no_prompt)));
      }
    }
  }
}

// A byte order mark counts wherever the first blocks of input end, within
// it too; only at the start of the input.
TEST(LineReader, ByteOrderMarksAtTheStartWhereverTheBlocksEnd) {
  const struct {
    const char* name;
    std::string input;
    std::optional<std::string> first_answer;
    RefusedMark refused;
  } cases[] = {
      {"UTF-8: skipped",
       "\xEF\xBB\xBF"
       "10\n7\n",
       "10", RefusedMark::none},
      {"UTF-8 alone: no answer", "\xEF\xBB\xBF", std::nullopt, RefusedMark::none},
      {"UTF-8 cut short: bytes of the answer",
       "\xEF\xBB"
       "10\n",
       "\xEF\xBB"
       "10",
       RefusedMark::none},
      {"UTF-8 after the start: bytes of the answer",
       " \xEF\xBB\xBF"
       "10\n",
       " \xEF\xBB\xBF"
       "10",
       RefusedMark::none},
      {"UTF-16 little-endian",
       std::string("\xFF\xFE"
                   "1\0\n\0",
                   6),
       std::nullopt, RefusedMark::utf16_little_endian},
      {"UTF-16 big-endian",
       std::string("\xFE\xFF\0"
                   "1\0\n",
                   6),
       std::nullopt, RefusedMark::utf16_big_endian},
      {"a lone FF: a byte of the answer",
       "\xFF"
       "1\n",
       "\xFF"
       "1",
       RefusedMark::none},
  };
  for (const auto& c : cases) {
    for (std::size_t cut = 1; cut <= c.input.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + ", the first block " + std::to_string(cut) + " bytes");
      blocks = {c.input.substr(0, cut)};
      if (cut < c.input.size()) {
        blocks.push_back(c.input.substr(cut));
      }
      next_block = 0;
      auto output = std::make_unique<Output>(1, discard_write, unused_errors);
      auto reader = std::make_unique<LineReader>(0, fake_read, *output);
      EXPECT_EQ(c.first_answer, bytes_of(reader->ask(ask_r1, no_prompt)));
      EXPECT_EQ(c.refused, reader->refused_mark());
      if (c.refused != RefusedMark::none) {
        // The reads that give the two bytes of the mark, and no more.
        EXPECT_EQ(cut < 2 ? 2U : 1U, next_block);
      }
    }
  }
}

TEST(LineReader, ReadsALineInPlaceOnlyWhereNoRuleButTheLineFeedApplies) {
  // A line of three words of eight bytes, one byte of it replaced, in a block
  // with more lines after it: the bytes with a rule of their own, bytes kept
  // that the reader still treats apart, and their ordinary neighbours, at
  // every place of the words.
  const char bytes[] = {'\r', '\x1A', '\0', '\x19', '\x1B', '\x7F', '\x80', '\xFF'};
  for (const char byte : bytes) {
    for (std::size_t place = 0; place < 24; ++place) {
      std::string line = "123456789012345678901234";
      line[place] = byte;
      SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(byte)) + " at " + std::to_string(place));
      const LineAnswer expected = answer_of_line(line);
      blocks = {line + "\n7\n8\n"};
      next_block = 0;
      auto output = std::make_unique<Output>(1, discard_write, unused_errors);
      auto reader = std::make_unique<LineReader>(0, fake_read, *output);
      const std::optional<std::string> first = bytes_of(reader->ask(ask_r1, no_prompt));
      EXPECT_EQ(expected.counts() ? std::optional<std::string>(expected.answer.view()) : std::nullopt, first);
      const bool ended = expected.end == AnswerEnd::end_of_input;
      EXPECT_EQ(ended ? std::nullopt : std::optional<std::string>("7"), bytes_of(reader->ask(ask_r2, no_prompt)));
    }
  }
}

// The fake line editor hands out these lines in turn, then the end of input.
std::vector<std::string> edited_lines;
std::size_t next_line = 0;

char* fake_read_line(const char* /*prompt*/) {
  if (next_line == edited_lines.size()) {
    return nullptr;
  }
  const std::string& line = edited_lines[next_line++];
  // The editor's lines are C strings: a NUL ends them.
  char* const copy = static_cast<char*>(std::malloc(line.size() + 1));
  std::memcpy(copy, line.c_str(), line.size() + 1);
  return copy;
}
int fake_add_history(const char* /*line*/) { return 0; }
void fake_clear_history() {}

TEST(LineReader, AnEditedLineIsTheAnswerByTheSameRules) {
  for (const auto& c : line_cases) {
    if (c.line.find('\0') != std::string::npos) {
      continue;  // no edited line holds a NUL
    }
    SCOPED_TRACE(c.name);
    edited_lines = {c.line, "7"};
    next_line = 0;
    auto output = std::make_unique<Output>(1, discard_write, unused_errors);
    auto reader = std::make_unique<LineReader>(0, fake_read, *output);
    reader->use_editor(LineEditor(fake_read_line, fake_add_history, fake_clear_history));
    const std::optional<std::string> first = bytes_of(reader->ask(ask_r1, no_prompt));
    EXPECT_EQ(c.answer, first);
    if (first) {
      EXPECT_EQ(next_answer(c), bytes_of(reader->ask(ask_r2, no_prompt)));
    }
  }
}

// Once the editor has ended the input, a further question finds it ended
// without asking the editor, as the block reader finds it without reading.
TEST(LineReader, AsksTheEditorNoMoreOnceItEndedTheInput) {
  edited_lines = {"10"};
  next_line = 0;
  auto output = std::make_unique<Output>(1, discard_write, unused_errors);
  auto reader = std::make_unique<LineReader>(0, fake_read, *output);
  reader->use_editor(LineEditor(fake_read_line, fake_add_history, fake_clear_history));
  EXPECT_EQ(std::optional<std::string>("10"), bytes_of(reader->ask(ask_r1, no_prompt)));
  EXPECT_FALSE(reader->ask(ask_r2, no_prompt).has_value());
  edited_lines.push_back("7");  // what the editor would give if it were asked again
  EXPECT_FALSE(reader->ask(ask_coil_voltage, no_prompt).has_value());
  EXPECT_EQ(1U, next_line);
}

// An editor handed the earlier answers with each line (a Windows console's)
// gets those of the question asked, oldest first, and only those.
std::vector<std::vector<std::string>> recalled;

// What it says of each line it hands out: how many of its characters were
// read as '?' (a Windows console's that code page 866 lacks).
std::vector<std::size_t> replaced_in_lines;

LineEditor::Line fake_read_recalling(const char* prompt, const AnswerHistory& earlier) {
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    seen.emplace_back(earlier[i]);
  }
  recalled.push_back(seen);
  const std::size_t line = next_line;
  return {fake_read_line(prompt), line < replaced_in_lines.size() ? replaced_in_lines[line] : 0};
}

TEST(LineReader, HandsAnEditorTheEarlierAnswersOfTheQuestionAsked) {
  edited_lines = {"10", "450", "100", "20", "100", "30"};
  next_line = 0;
  recalled.clear();
  auto output = std::make_unique<Output>(1, discard_write, unused_errors);
  auto reader = std::make_unique<LineReader>(0, fake_read, *output);
  reader->use_editor(LineEditor(fake_read_recalling));
  for (const Prompt question : {ask_r1, ask_r2, ask_coil_voltage, ask_r1, ask_coil_voltage, ask_r1}) {
    ASSERT_TRUE(reader->ask(question, no_prompt).has_value());
  }
  const std::vector<std::vector<std::string>> expected = {{}, {}, {}, {"10"}, {"100"}, {"10", "20"}};
  EXPECT_EQ(expected, recalled);
}

// The characters an editor read as '?' are told with the answer of their
// line, and only with it: the next line's answer has its own count, a line
// from the input's bytes none.
TEST(LineReader, TellsTheCharactersAnEditorReadAsQuestionMarks) {
  edited_lines = {"100??", "1", std::string(90, '?')};
  replaced_in_lines = {2, 0, 90};
  next_line = 0;
  auto output = std::make_unique<Output>(1, discard_write, unused_errors);
  auto reader = std::make_unique<LineReader>(0, fake_read, *output);
  reader->use_editor(LineEditor(fake_read_recalling));
  for (const std::size_t replaced : replaced_in_lines) {
    const std::optional<std::string_view> answer = reader->ask(ask_coil_voltage, no_prompt);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(replaced, reader->replaced_in(*answer));
  }
  replaced_in_lines.clear();
  // Read in place, and copied from a line cut at 79 bytes.
  blocks = {"1?\n", std::string(90, '?') + "\n"};
  next_block = 0;
  auto plain = std::make_unique<LineReader>(0, fake_read, *output);
  for (int i = 0; i < 2; ++i) {
    const std::optional<std::string_view> answer = plain->ask(ask_r1, no_prompt);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(0U, plain->replaced_in(*answer));
  }
}

}  // namespace
}  // namespace coilcalc
