// Builders for dialog-template items in dialog units.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {

// These builders fill the item by position, so the values must follow the member order of
// DialogItem.
inline plat::DialogItem LeftText(int id, const std::string& text, int x, int y, int cx, int cy) {
  return {plat::kStaticClass, id, text, x, y, cx, cy, plat::kSsLeft, 0};
}
inline plat::DialogItem CentredText(int id, const std::string& text, int x, int y, int cx, int cy) {
  return {plat::kStaticClass, id, text, x, y, cx, cy, plat::kSsCenter, 0};
}
// The tab stop lets the keyboard reach the button; the text and group box builders leave it out
// because they take no input.
inline plat::DialogItem PushButton(int id, const std::string& text, int x, int y, int cx, int cy) {
  return {plat::kButtonClass, id, text, x, y, cx, cy, plat::kWsTabStop | plat::kBsPushButton, 0};
}
// Differs from PushButton in its style alone, which makes Enter press it.
inline plat::DialogItem DefaultButton(int id, const std::string& text, int x, int y, int cx, int cy) {
  return {plat::kButtonClass, id, text, x, y, cx, cy, plat::kWsTabStop | plat::kBsDefPushButton, 0};
}
// Takes no id and uses -1, so several boxes in one dialog share it and cannot be told apart by id.
inline plat::DialogItem GroupBox(const std::string& text, int x, int y, int cx, int cy) {
  return {plat::kButtonClass, -1, text, x, y, cx, cy, plat::kBsGroupBox, 0};
}
// A modal dialog with a caption and a close box.
inline plat::DialogTemplate ModalDialog(const std::string& caption, int cx, int cy, std::vector<plat::DialogItem> items) {
  plat::DialogTemplate t;
  t.caption = caption;
  t.cx = cx;
  t.cy = cy;
  t.style = plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu;
  // The list arrives by value and is moved, so a temporary one is not copied.
  t.items = std::move(items);
  return t;
}

}  // namespace app
