// The keys of a Windows console, as its key events give them, turned into
// what the console's line editor does with them. The event's numbers (the
// virtual key codes and the flags of the control keys) are the console's
// own, named here so that the decoding is built and tested everywhere.
#pragma once

#include <cstdint>

namespace coilcalc {

// One key event: a key pressed or let go, the character it types (0 for
// none) and the control keys held.
struct KeyEvent {
  bool pressed = true;
  std::uint16_t virtual_key = 0;
  char16_t character = 0;
  std::uint32_t control_keys = 0;
};

namespace console_keys {

inline constexpr std::uint16_t backspace = 0x08;
inline constexpr std::uint16_t enter = 0x0D;
inline constexpr std::uint16_t alt = 0x12;  // VK_MENU
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t insert = 0x2D;
inline constexpr std::uint16_t delete_key = 0x2E;

inline constexpr std::uint32_t right_ctrl = 0x04;
inline constexpr std::uint32_t left_ctrl = 0x08;

}  // namespace console_keys

// What a key does to the line being edited.
enum class Edit : unsigned char {
  nothing,
  insert,       // the key's character goes in at the cursor
  enter,        // the line is done
  line_feed,    // a line feed character: the line is done, unless it follows the enter that ended the last one
  backspace,    // the character before the cursor goes
  delete_next,  // the character at the cursor goes
  left,
  right,
  word_left,   // to the start of this word, or of the one before
  word_right,  // to the start of the next word
  home,
  end,
  older,  // the up arrow: the question's answer before the one shown
  newer,  // the down arrow
  toggle_overwrite,
  clear,  // Esc
};

struct Key {
  Edit edit = Edit::nothing;
  char16_t character = 0;  // for Edit::insert
};

Key key_of(const KeyEvent& event);

}  // namespace coilcalc
