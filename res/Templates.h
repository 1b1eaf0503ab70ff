#pragma once
#include <string>
#include <vector>

// Window and dialog templates, and the composer's menu, as plain data that
// any toolkit can build windows from. Positions and sizes are dialog units.
namespace res {

enum class ControlKind {
  BlackFrame,     // static frame with no text; takes no input
  PushButton,
  DefPushButton,  // the default push button
  AutoCheckBox,
  StaticText,
  Icon,           // static icon showing the application icon
};

struct ControlTemplate {
  int id;  // -1 for controls without an id
  ControlKind kind;
  std::string text;
  int x, y, width, height;
  bool tabStop;
};

struct DialogTemplate {
  int id;
  std::string caption;
  int width, height;
  std::string fontFace;
  int pointSize;
  bool bold;
  bool resizable;  // resizable frame with minimise and maximise boxes
  int menuId;      // 0 for none
  std::vector<ControlTemplate> controls;  // template order = tab order
};

struct MenuItem {
  std::string text;  // "&" marks the mnemonic
  int command;
  // One of a group of choices (the menu's radio items), shown with a mark
  // when chosen; `chosen` is the choice at start.
  bool radio = false;
  bool chosen = false;
  // A tick of its own, on or off (`chosen` at start).
  bool tick = false;
};

struct Menu {
  std::string text;
  std::vector<MenuItem> items;
};

const DialogTemplate& ComposerTemplate();       // 102
const std::vector<Menu>& ComposerMenu();        // 129
const DialogTemplate& AboutTemplate();          // 100
const DialogTemplate& SaveWholeTemplate();      // 135
const DialogTemplate& ErrSavTemplate();         // 136

}  // namespace res
