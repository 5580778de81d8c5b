#include "console/keys.h"

namespace coilcalc {

Key key_of(const KeyEvent& event) {
  namespace vk = console_keys;
  if (!event.pressed) {
    // A character typed as Alt and its number on the keypad comes when Alt
    // is let go.
    return event.virtual_key == vk::alt && event.character != 0 ? Key{Edit::insert, event.character} : Key{};
  }
  const bool ctrl = (event.control_keys & (vk::left_ctrl | vk::right_ctrl)) != 0;
  switch (event.virtual_key) {
    case vk::enter:
      // Ctrl-Enter types a line feed.
      return {event.character == u'\n' ? Edit::line_feed : Edit::enter};
    case vk::backspace:
      return {Edit::backspace};
    // Windows gives Esc the character 1B, wine none: the key tells.
    case vk::escape:
      return {Edit::clear};
    case vk::left:
      return {ctrl ? Edit::word_left : Edit::left};
    case vk::right:
      return {ctrl ? Edit::word_right : Edit::right};
    case vk::home:
      return {Edit::home};
    case vk::end:
      return {Edit::end};
    case vk::up:
      return {Edit::older};
    case vk::down:
      return {Edit::newer};
    case vk::insert:
      return {Edit::toggle_overwrite};
    case vk::delete_key:
      return {Edit::delete_next};
    default:
      break;
  }
  // Pasted text comes as characters, whatever keys they stand for. A control
  // character goes into the line as the console's own line mode puts it
  // there: Ctrl-Z is the character 1A, which ends the input.
  switch (event.character) {
    case 0:
      return {};
    case u'\r':
      return {Edit::enter};
    case u'\n':
      return {Edit::line_feed};
    default:
      return {Edit::insert, event.character};
  }
}

}  // namespace coilcalc
