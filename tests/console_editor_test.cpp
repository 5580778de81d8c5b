// The line editor of a Windows console, without a console: key events as
// the console gives them (Windows' and wine's forms), the line they make,
// the walk through a question's earlier answers, and the screen as a
// console of a given size shows the line, wrapped, scrolled and resized.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/answer_history.h"
#include "console/edited_line.h"
#include "console/keys.h"
#include "console/line_view.h"

namespace coilcalc {
namespace {

namespace vk = console_keys;

constexpr std::uint16_t vk_shift = 0x10;
constexpr std::uint16_t vk_z = 0x5A;
constexpr std::uint16_t vk_packet = 0xE7;  // a character with no key of its own, as pasted text has
constexpr std::uint32_t left_alt = 0x02;

TEST(ConsoleKeys, EventsGiveTheirEdits) {
  struct Case {
    const char* name;
    KeyEvent event;
    Key key;
  };
  const Case cases[] = {
      {"a digit", {true, 0x31, u'1', 0}, {Edit::insert, u'1'}},
      {"a Russian letter", {true, 0xC3, u'\u0412', 0}, {Edit::insert, u'\u0412'}},
      {"a pasted character", {true, vk_packet, u'5', 0}, {Edit::insert, u'5'}},
      {"Ctrl-Z types 1A", {true, vk_z, u'\x1A', vk::left_ctrl}, {Edit::insert, u'\x1A'}},
      {"Shift alone", {true, vk_shift, 0, 0}, {}},
      {"a key let go", {false, 0x31, u'1', 0}, {}},
      {"Alt and a number on the keypad, let go", {false, vk::alt, u'\u0416', left_alt}, {Edit::insert, u'\u0416'}},
      {"Enter", {true, vk::enter, u'\r', 0}, {Edit::enter}},
      {"Ctrl-Enter types a line feed", {true, vk::enter, u'\n', vk::left_ctrl}, {Edit::line_feed}},
      {"a pasted carriage return", {true, vk_packet, u'\r', 0}, {Edit::enter}},
      {"a pasted line feed", {true, vk_packet, u'\n', 0}, {Edit::line_feed}},
      {"Backspace, with its character 8", {true, vk::backspace, u'\b', 0}, {Edit::backspace}},
      {"Esc as Windows gives it", {true, vk::escape, u'\x1B', 0}, {Edit::clear}},
      {"Esc as wine gives it, no character", {true, vk::escape, 0, 0}, {Edit::clear}},
      {"left", {true, vk::left, 0, 0}, {Edit::left}},
      {"right", {true, vk::right, 0, 0}, {Edit::right}},
      {"Ctrl-left", {true, vk::left, 0, vk::left_ctrl}, {Edit::word_left}},
      {"right Ctrl and right", {true, vk::right, 0, vk::right_ctrl}, {Edit::word_right}},
      {"Home", {true, vk::home, 0, 0}, {Edit::home}},
      {"End", {true, vk::end, 0, 0}, {Edit::end}},
      {"up", {true, vk::up, 0, 0}, {Edit::older}},
      {"down", {true, vk::down, 0, 0}, {Edit::newer}},
      {"Insert", {true, vk::insert, 0, 0}, {Edit::toggle_overwrite}},
      {"Delete", {true, vk::delete_key, 0, 0}, {Edit::delete_next}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Key key = key_of(c.event);
    EXPECT_EQ(c.key.edit, key.edit);
    EXPECT_EQ(c.key.character, key.character);
  }
}

// Keys written compactly: characters stand for themselves, and these for the
// keys that type none.
std::vector<Key> keys(std::u16string_view script) {
  std::vector<Key> result;
  for (const char16_t c : script) {
    switch (c) {
      case u'<':
        result.push_back({Edit::left});
        break;
      case u'>':
        result.push_back({Edit::right});
        break;
      case u'{':
        result.push_back({Edit::word_left});
        break;
      case u'}':
        result.push_back({Edit::word_right});
        break;
      case u'[':
        result.push_back({Edit::home});
        break;
      case u']':
        result.push_back({Edit::end});
        break;
      case u'^':
        result.push_back({Edit::older});
        break;
      case u'v':
        result.push_back({Edit::newer});
        break;
      case u'#':
        result.push_back({Edit::backspace});
        break;
      case u'~':
        result.push_back({Edit::delete_next});
        break;
      case u'!':
        result.push_back({Edit::toggle_overwrite});
        break;
      case u'@':
        result.push_back({Edit::clear});
        break;
      case u'\r':
        result.push_back({Edit::enter});
        break;
      case u'\n':
        result.push_back({Edit::line_feed});
        break;
      default:
        result.push_back({Edit::insert, c});
        break;
    }
  }
  return result;
}

// Applies the keys to the line; the count of keys that ended it.
int type_keys(EditedLine& line, std::u16string_view script) {
  int done = 0;
  for (const Key key : keys(script)) {
    done += line.apply(key) ? 1 : 0;
  }
  return done;
}

// Keys typed on a new line, and the line and cursor they leave.
struct LineCase {
  const char* name;
  std::u16string_view script;
  std::u16string_view text;
  std::size_t cursor;
};

void expect_lines(const AnswerHistory& earlier, std::span<const LineCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditedLine line;
    line.start(earlier);
    EXPECT_EQ(0, type_keys(line, c.script));
    EXPECT_EQ(c.text, line.text());
    EXPECT_EQ(c.cursor, line.cursor());
  }
}

TEST(EditedLine, KeysEditTheLine) {
  const LineCase cases[] = {
      {"typed", u"12.5", u"12.5", 4},
      {"a character put in before the cursor", u"125<<.", u"1.25", 2},
      {"left stops at the start, right at the end", u"12<<<<3>>>>", u"312", 3},
      {"Home and End", u"25[1]0", u"1250", 4},
      {"Backspace takes the character before the cursor", u"1250<#", u"120", 2},
      {"Backspace at the start takes nothing", u"12[#", u"12", 0},
      {"Delete takes the character at the cursor", u"1250[~", u"250", 0},
      {"Delete at the end takes nothing", u"12~", u"12", 2},
      {"Esc clears the line", u"100 V<<@", u"", 0},
      {"Insert: the characters typed replace those at the cursor", u"1250[!99", u"9950", 2},
      {"overwriting at the end appends", u"12!345", u"12345", 5},
      {"Insert twice: inserting again", u"1250[!!9", u"91250", 1},
      {"Ctrl-left to the start of the word", u"100 V  60{", u"100 V  60", 7},
      {"Ctrl-left twice: the word before", u"100 V  60{{", u"100 V  60", 4},
      {"Ctrl-left from inside a word", u"100 V  60<{", u"100 V  60", 7},
      {"Ctrl-left over spaces before the cursor", u"100   {", u"100   ", 0},
      {"Ctrl-right to the start of the next word", u"100 V  60[}", u"100 V  60", 4},
      {"Ctrl-right twice", u"100 V  60[}}", u"100 V  60", 7},
      {"Ctrl-right in the last word: the end", u"100 V  60[}}}", u"100 V  60", 9},
      {"Ctrl-Z is a character of the line", u"\x1A", u"\x1A", 1},
  };
  expect_lines(AnswerHistory{}, cases);
}

TEST(EditedLine, EnterOrALineFeedEndsTheLineAndCarriageReturnLineFeedOnce) {
  // Lines one after the other on one editor, as pasted lines come: the line
  // feed after an Enter is the second half of a CR LF, and ends no line.
  const std::u16string_view lines[][2] = {
      {u"10\r", u"10"}, {u"\n450\r", u"450"}, {u"100\n", u"100"}, {u"\n", u""}, {u"\r", u""}};
  const AnswerHistory none;
  EditedLine line;
  for (const auto& [keys, text] : lines) {
    SCOPED_TRACE(std::string(keys.begin(), keys.end()));
    line.start(none);
    EXPECT_EQ(1, type_keys(line, keys));
    EXPECT_EQ(text, line.text());
  }
}

TEST(EditedLine, InsertModeAtEveryLine) {
  const AnswerHistory none;
  EditedLine line;
  line.start(none);
  type_keys(line, u"!");
  EXPECT_TRUE(line.overwriting());
  line.start(none);
  EXPECT_FALSE(line.overwriting());
}

TEST(EditedLine, AFullLineTakesNoMore) {
  const AnswerHistory none;
  EditedLine line;
  line.start(none);
  type_keys(line, std::u16string(EditedLine::capacity + 5, u'7'));
  EXPECT_EQ(EditedLine::capacity, line.text().size());
  type_keys(line, u"[8");
  EXPECT_EQ(std::u16string(EditedLine::capacity, u'7'), line.text());
  // Overwriting keeps the size, so it still types.
  type_keys(line, u"!8");
  EXPECT_EQ(u'8', line.text()[0]);
}

TEST(EditedLine, UpAndDownWalkTheQuestionsAnswers) {
  AnswerHistory earlier;
  earlier.add("100");
  earlier.add("50\x82");  // 50 and the Russian letter Ve, in code page 866
  earlier.add("60");
  const LineCase cases[] = {
      {"up: the newest, the cursor at its end", u"^", u"60", 2},
      {"up twice, in code page 866's characters", u"^^", u"50\u0412", 3},
      {"up past the oldest stays at the oldest", u"^^^^^", u"100", 3},
      {"down goes back", u"^^^v", u"50\u0412", 3},
      {"down to the line being typed, kept as it was", u"12<^^vv", u"12", 2},
      {"down at the line being typed does nothing", u"12v", u"12", 2},
      {"a recalled answer is edited like a typed line", u"^^#\u0430", u"50\u0430", 3},
      {"Esc clears the recalled answer; up goes on from it", u"^@^", u"50\u0412", 3},
  };
  expect_lines(earlier, cases);
  // A new line starts its walk at the newest answer again.
  EditedLine line;
  line.start(earlier);
  type_keys(line, u"^^");
  line.start(earlier);
  type_keys(line, u"^");
  EXPECT_EQ(u"60", line.text());
  // No earlier answer: up and down do nothing.
  const AnswerHistory none;
  line.start(none);
  type_keys(line, u"7^v^");
  EXPECT_EQ(u"7", line.text());
}

// A console's screen buffer as its write calls treat it: characters go in at
// the cursor, which goes on to the next row past the last column and
// scrolls the buffer up past its last row. Some consoles wrap only when the
// next character comes, leaving the cursor on the last column meanwhile.
class FakeConsole {
 public:
  FakeConsole(int width, int height, bool wraps_late)
      : width_(width), height_(height), wraps_late_(wraps_late), rows_(static_cast<std::size_t>(height)) {
    for (auto& row : rows_) {
      row.assign(static_cast<std::size_t>(width), u' ');
    }
  }

  ScreenPlace cursor() const { return cursor_; }
  // A place outside the buffer is refused, as the console refuses it.
  void move_to(ScreenPlace place) {
    if (place.row >= 0 && place.row < height_ && place.column >= 0 && place.column < width_) {
      cursor_ = place;
      wrap_pending_ = false;
    }
  }
  void write(std::u16string_view text) {
    for (const char16_t c : text) {
      if (wrap_pending_) {
        next_row();
      }
      rows_[static_cast<std::size_t>(cursor_.row)][static_cast<std::size_t>(cursor_.column)] = c;
      if (cursor_.column + 1 < width_) {
        ++cursor_.column;
      } else if (wraps_late_) {
        wrap_pending_ = true;
      } else {
        next_row();
      }
    }
  }
  // The rows without their trailing blanks, the empty ones at the end left
  // out.
  std::vector<std::u16string> screen() const {
    std::vector<std::u16string> shown;
    for (const auto& row : rows_) {
      shown.push_back(row.substr(0, row.find_last_not_of(u' ') + 1));
    }
    while (!shown.empty() && shown.back().empty()) {
      shown.pop_back();
    }
    return shown;
  }

 private:
  void next_row() {
    wrap_pending_ = false;
    cursor_.column = 0;
    if (cursor_.row + 1 < height_) {
      ++cursor_.row;
      return;
    }
    rows_.erase(rows_.begin());
    rows_.emplace_back(static_cast<std::size_t>(width_), u' ');
  }

  int width_;
  int height_;
  bool wraps_late_;
  std::vector<std::u16string> rows_;
  ScreenPlace cursor_{};
  bool wrap_pending_ = false;
};

// A prompt and the keys typed after it, the view drawn after every key, as
// the console's editor does.
struct Typing {
  Typing(int width, int height, bool wraps_late, std::u16string_view prompt) : console(width, height, wraps_late) {
    console.write(prompt);
    line.start(earlier);
    view.begin(console.cursor(), width);
  }
  void type(std::u16string_view script) {
    for (const Key key : keys(script)) {
      line.apply(key);
      view.show(console, line.text(), line.cursor());
    }
  }
  AnswerHistory earlier;
  FakeConsole console;
  EditedLine line;
  LineView view;
};

TEST(LineView, TheScreenShowsTheLineWrappedAtTheWidth) {
  struct Case {
    const char* name;
    int height;
    bool wraps_late;
    std::u16string_view script;
    std::vector<std::u16string> screen;
    ScreenPlace cursor;
  };
  // A console 10 columns wide, the prompt 4.
  const Case cases[] = {
      {"a short line", 5, false, u"12", {u"P > 12"}, {0, 6}},
      {"the cursor moved back", 5, false, u"12<", {u"P > 12"}, {0, 5}},
      {"a line wrapped", 5, false, u"1234567890", {u"P > 123456", u"7890"}, {1, 4}},
      {"a line that fills its row exactly", 5, false, u"123456", {u"P > 123456"}, {1, 0}},
      {"... on a console that wraps late", 5, true, u"123456", {u"P > 123456"}, {1, 0}},
      {"Home on a wrapped line", 5, false, u"1234567890[", {u"P > 123456", u"7890"}, {0, 4}},
      {"a character put in moves the rest on", 5, false, u"1234567890[0", {u"P > 012345", u"67890"}, {0, 5}},
      {"Backspace at the wrap blanks the last cell", 5, false, u"1234567##", {u"P > 12345"}, {0, 9}},
      {"Esc blanks every row of the line", 5, false, u"1234567890123456@", {u"P >"}, {0, 4}},
      {"Ctrl-Z shows as ^Z", 5, false, u"\x1A", {u"P > ^Z"}, {0, 6}},
      {"a control character over the wrap", 5, false, u"12345\x1A", {u"P > 12345^", u"Z"}, {1, 1}},
      {"the last row scrolls up for the wrap", 1, false, u"1234567", {u"7"}, {0, 1}},
      {"... and Home goes to the row that scrolled off: refused", 1, false, u"1234567[", {u"7"}, {0, 1}},
      {"... on two rows, Home goes to the prompt's row", 2, false, u"1234567[", {u"P > 123456", u"7"}, {0, 4}},
      {"... on a console that wraps late", 2, true, u"1234567[", {u"P > 123456", u"7"}, {0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Typing typing(10, c.height, c.wraps_late, u"P > ");
    typing.type(c.script);
    EXPECT_EQ(c.screen, typing.console.screen());
    EXPECT_EQ(c.cursor, typing.console.cursor());
  }
}

TEST(LineView, ARecalledAnswerReplacesALongerLineWholly) {
  Typing typing(10, 5, false, u"P > ");
  typing.earlier.add("7");
  typing.type(u"123456789012");
  typing.type(u"^");
  EXPECT_EQ(std::vector<std::u16string>{u"P > 7"}, typing.console.screen());
  EXPECT_EQ((ScreenPlace{0, 5}), typing.console.cursor());
}

// The prompt last on the screen's bottom row: each row the line wraps onto
// scrolls the screen, and the line is still drawn where it stands.
TEST(LineView, ALineAtTheBottomFollowsTheScrolling) {
  for (const bool wraps_late : {false, true}) {
    SCOPED_TRACE(wraps_late ? "wraps late" : "wraps at once");
    Typing typing(10, 3, wraps_late, u"\u0410\u0411\u0412\u0413\u0414\u0415\u0416\u0417\u0418\u0419P > ");
    typing.type(u"1234567890123456<<<<<<<<<<<<<<<<1");
    const std::vector<std::u16string> screen = {u"P > 112345", u"6789012345", u"6"};
    EXPECT_EQ(screen, typing.console.screen());
    EXPECT_EQ((ScreenPlace{0, 5}), typing.console.cursor());
  }
}

// A recalled answer drawn at once over two rows, the screen scrolled on the
// way, on a console that wraps late: the cursor ends on the last column.
TEST(LineView, ALineThatScrollsAndFillsItsLastRowOnAConsoleThatWrapsLate) {
  Typing typing(10, 2, true, u"\u0410\u0411\u0412\u0413\u0414\u0415\u0416\u0417\u0418\u0419P > ");
  typing.earlier.add("1234567890123456");
  typing.type(u"^[");
  const std::vector<std::u16string> screen = {u"P > 123456", u"7890123456"};
  EXPECT_EQ(screen, typing.console.screen());
  EXPECT_EQ((ScreenPlace{0, 4}), typing.console.cursor());
}

// The window made narrower: the console moves the text to the new width, its
// cursor with it, and the line goes on from there.
TEST(LineView, AResizedConsoleKeepsTheLineRight) {
  Typing typing(10, 6, false, u"P > ");
  typing.type(u"1234567890<<");
  // The same screen at 6 columns, the cursor before the 9.
  FakeConsole narrower(6, 6, false);
  narrower.write(u"P > 1234567890");
  narrower.move_to({2, 0});
  typing.view.resize(narrower.cursor(), 6);
  typing.line.apply({Edit::backspace});
  typing.view.show(narrower, typing.line.text(), typing.line.cursor());
  const std::vector<std::u16string> screen = {u"P > 12", u"345679", u"0"};
  EXPECT_EQ(screen, narrower.screen());
  EXPECT_EQ((ScreenPlace{1, 5}), narrower.cursor());
}

}  // namespace
}  // namespace coilcalc
