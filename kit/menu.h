#pragma once
// The menu builder: MENUBEGIN, MENUADDITEM, MENUADDSEPARATOR and MENUEND
// build a menu bar level by level, as the program writes it:
//
//   MENUBEGIN();                      // the menu bar
//     MENUADDITEM("File / Archivo");
//     MENUBEGIN();                    // its pull-down
//       MENUADDITEM("Item", "ownch", [](QAction*) { ... });
//     MENUEND();
//   TMenu* menu = MENUEND();
//
// Texts are Windows-1252 bytes and shown as they are: an '&' is a literal
// ampersand, never a mnemonic marker. Items carry no accelerator. An item's
// action gets the item as argument.

#include <QObject>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;

namespace kit {

using MenuAction = std::function<void(QAction*)>;

// A built menu bar. A frame that takes it over owns both.
class TMenu : public QObject {
 public:
  TMenu();
  ~TMenu() override;
  QMenuBar* menuBar() const { return bar_; }
  // Hands the menu bar over to its new owner (the frame).
  QMenuBar* takeMenuBar();
  // The first pull-down, null when there is none.
  QMenu* firstPulldown() const;

 private:
  QMenuBar* bar_;
  bool owned_ = true;
};

// Starts the menu bar, or inside a level, the pull-down of its last item.
void MENUBEGIN();
// Adds an item to the current level; bitmap names a resource (any case).
QAction* MENUADDITEM(const std::string& text, const std::string& bitmap = std::string(),
                     MenuAction action = MenuAction());
void MENUADDSEPARATOR();
// Ends the current level; returns the menu when the bar's level ends, else null.
TMenu* MENUEND();

}  // namespace kit
