#include "console/line_view.h"

namespace coilcalc {
namespace {

// The characters below the space show as the console's line mode shows
// them: ^ and the letter of the Ctrl key that types them (^Z for 1A).
constexpr char16_t first_printable = u' ';
constexpr char16_t control_letter_offset = 0x40;

}  // namespace

void LineView::begin(ScreenPlace at, int width) {
  width_ = std::max(width, 1);
  top_row_ = at.row;
  lead_ = static_cast<std::size_t>(std::max(at.column, 0));
  shown_size_ = 0;
  cursor_cell_ = 0;
  redraw_ = false;
}

void LineView::resize(ScreenPlace at, int width) {
  // The console keeps a line that wraps as one when it moves the text, so
  // the cursor's cell counts from the start of the prompt's row as before.
  width_ = std::max(width, 1);
  top_row_ = at.row - static_cast<int>((lead_ + cursor_cell_) / static_cast<std::size_t>(width_));
  redraw_ = true;
}

std::size_t LineView::lay_out(std::u16string_view text, std::size_t cursor) {
  std::size_t size = 0;
  std::size_t cursor_cell = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == cursor) {
      cursor_cell = size;
    }
    const char16_t c = text[i];
    if (c < first_printable) {
      cells_[size++] = u'^';
      cells_[size++] = static_cast<char16_t>(c + control_letter_offset);
    } else {
      cells_[size++] = c;
    }
  }
  if (cursor >= text.size()) {
    cursor_cell = size;
  }
  cells_size_ = size;
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(size),
            cells_.begin() + static_cast<std::ptrdiff_t>(std::max(size, shown_size_)), u' ');
  return cursor_cell;
}

std::size_t LineView::first_change() const {
  if (redraw_) {
    return 0;
  }
  const std::size_t common = std::min(cells_size_, shown_size_);
  const auto differs =
      std::mismatch(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(common), shown_.begin());
  return static_cast<std::size_t>(differs.first - cells_.begin());
}

ScreenPlace LineView::place_of(std::size_t cell) const {
  const std::size_t offset = lead_ + cell;
  const auto width = static_cast<std::size_t>(width_);
  return {top_row_ + static_cast<int>(offset / width), static_cast<int>(offset % width)};
}

void LineView::follow(ScreenPlace after, std::size_t end) {
  const std::size_t offset = lead_ + end;
  const auto width = static_cast<std::size_t>(width_);
  const auto rows = static_cast<int>(offset / width);
  const auto column = static_cast<int>(offset % width);
  if (after.column == column) {
    top_row_ = after.row - rows;
  } else if (column == 0 && after.column == width_ - 1 && rows > 0) {
    // A console that wraps only at the next character leaves the cursor on
    // the last column of a row that the cells filled.
    top_row_ = after.row - (rows - 1);
  }
}

}  // namespace coilcalc
