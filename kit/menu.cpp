/*
 * Keeps one static stack of open levels that the calls share: MENUBEGIN pushes a level,
 * MENUADDITEM and MENUADDSEPARATOR add to the top one, MENUEND pops it. Only the pop that empties
 * the stack hands out the TMenu, so begins and ends must pair up before another menu is started.
 */
#include "kit/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "kit/cp1252.h"
#include "kit/resources.h"

namespace kit {

namespace {

// The levels being built: the bar first, then nested pull-downs.
struct Builder {
  TMenu* menu = nullptr;
  std::vector<QWidget*> levels;  // QMenuBar, then QMenu...
};

Builder& builder() {
  static Builder b;
  return b;
}

QString menuText(const std::string& ansi) {
  QString text = fromAnsi(ansi);
  // Doubling makes Qt draw the ampersand itself: "A & B" is stored as "A && B".
  text.replace(QLatin1Char('&'), QLatin1String("&&"));
  return text;
}

}  // namespace

TMenu::TMenu() : bar_(new QMenuBar) {
  bar_->setNativeMenuBar(false);
}

TMenu::~TMenu() {
  // After takeMenuBar the new owner deletes the bar; deleting it here as well would free it twice.
  if (owned_) delete bar_;
}

QMenuBar* TMenu::takeMenuBar() {
  owned_ = false;
  return bar_;
}

QMenu* TMenu::firstPulldown() const {
  const auto actions = bar_->actions();
  return actions.isEmpty() ? nullptr : actions.first()->menu();
}

void MENUBEGIN() {
  Builder& b = builder();
  if (b.levels.empty()) {
    b.menu = new TMenu;
    b.levels.push_back(b.menu->menuBar());
    return;
  }
  const auto actions = b.levels.back()->actions();
  auto* pulldown = new QMenu(b.menu->menuBar());
  // The pull-down hangs on the item added last; with none yet it is attached to no item but still
  // takes a level, so its MENUEND matches.
  if (!actions.isEmpty()) {
    pulldown->setTitle(actions.last()->text());
    actions.last()->setMenu(pulldown);
  }
  b.levels.push_back(pulldown);
}

QAction* MENUADDITEM(const std::string& text, const std::string& bitmap, MenuAction action) {
  Builder& b = builder();
  if (b.levels.empty()) return nullptr;
  auto* item = new QAction(menuText(text), b.levels.back());
  if (!bitmap.empty()) item->setIcon(QIcon(loadBitmap(bitmap)));
  if (action) {
    QObject::connect(item, &QAction::triggered, item,
                     [item, action = std::move(action)] { action(item); });
  }
  b.levels.back()->addAction(item);
  return item;
}

void MENUADDSEPARATOR() {
  Builder& b = builder();
  if (b.levels.empty()) return;
  auto* separator = new QAction(b.levels.back());
  separator->setSeparator(true);
  b.levels.back()->addAction(separator);
}

TMenu* MENUEND() {
  Builder& b = builder();
  if (b.levels.empty()) return nullptr;
  b.levels.pop_back();
  if (!b.levels.empty()) return nullptr;
  TMenu* done = b.menu;
  b.menu = nullptr;
  return done;
}

}  // namespace kit
