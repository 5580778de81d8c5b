// The edited line on a Windows console's screen: where each of its
// characters stands, for the console's width, and the writes that bring the
// screen from what it shows to the line as it now is. A line longer than a
// row goes on at the start of the next, as the console wraps it; where the
// console scrolls to make room, or moves the text when its window is
// resized, the line follows it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "console/edited_line.h"

namespace coilcalc {

struct ScreenPlace {
  int row = 0;
  int column = 0;
  bool operator==(const ScreenPlace&) const = default;
};

class LineView {
 public:
  // A control character shows as two cells, ^ and a letter.
  static constexpr std::size_t capacity = 2 * EditedLine::capacity;

  // The line begins at the cursor, `at`, on a console `width` columns wide,
  // with nothing of it shown yet.
  void begin(ScreenPlace at, int width);

  // The console is now `width` columns wide, and its cursor, which stood
  // where the line's cursor is, now stands at `at`: the console moved the
  // text to the new width. The next show() draws the whole line again.
  void resize(ScreenPlace at, int width);

  // Shows the line `text`, its cursor before the character `cursor`, on the
  // console, which has:
  //   ScreenPlace cursor();  where its cursor stands,
  //   void move_to(ScreenPlace);
  //   void write(std::u16string_view);  at the cursor, wrapping at the end
  //     of a row and scrolling at the end of the screen.
  // Only cells that change are written: from the first that differs to the
  // end of the line, and blanks over what a shorter line leaves.
  template <typename Console>
  void show(Console& console, std::u16string_view text, std::size_t cursor) {
    const std::size_t cursor_cell = lay_out(text, cursor);
    const std::size_t from = first_change();
    const std::size_t end = std::max(cells_size_, shown_size_);
    if (from < end) {
      console.move_to(place_of(from));
      console.write({cells_.data() + from, end - from});
      follow(console.cursor(), end);
      std::copy(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(cells_size_), shown_.begin());
      shown_size_ = cells_size_;
      redraw_ = false;
    }
    console.move_to(place_of(cursor_cell));
    cursor_cell_ = cursor_cell;
  }

 private:
  // Puts the cells of the text into cells_, blanks after them to the end of
  // what is shown; returns the cell of the cursor.
  std::size_t lay_out(std::u16string_view text, std::size_t cursor);
  [[nodiscard]] std::size_t first_change() const;
  [[nodiscard]] ScreenPlace place_of(std::size_t cell) const;
  // Where the console's cursor stands after writing the cells up to `end`
  // tells where the line now begins.
  void follow(ScreenPlace after, std::size_t end);

  std::array<char16_t, capacity> cells_{};
  std::size_t cells_size_ = 0;
  std::array<char16_t, capacity> shown_{};
  std::size_t shown_size_ = 0;
  std::size_t cursor_cell_ = 0;
  bool redraw_ = false;
  int width_ = 1;
  // The line's cells are counted from column 0 of this row: its first cell
  // is `lead_` cells on, past the prompt.
  int top_row_ = 0;
  std::size_t lead_ = 0;
};

}  // namespace coilcalc
