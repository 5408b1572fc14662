// Benchmark of the accounts-catalog window as the user sees it: each key or
// click followed by the paint that shows it, offscreen, on two catalogs in
// one run (a small one and a large one), and a Page Down of a QTableView over
// rows already in memory beside it.
//
//   AIS_USER=... AIS_PASSWORD=... bench_browse_bench SMALL.dd LARGE.dd [ROUNDS]
//   AIS_USER=... AIS_PASSWORD=... bench_browse_bench ONE.dd
//
// Each argument is a dictionary path //HOST:PORT/DATABASE/NAME.dd; the large
// one is filled by server/generate.sh. With two, every round (default 5, after
// one untimed warm-up round) opens the window afresh on each catalog, the
// small one first in even rounds and last in odd ones, and does the same work
// on both: alternating Page Down and Page Up (so that even a catalog of a few
// screens moves at every key), End, Ctrl+Page Up, and a click on each header,
// twice.
// The table view and the browse on the large catalog then take 20 Page Downs
// from the top. Printed: median [minimum .. maximum] ms and the round trips of
// one run. With one argument it opens the window once on that catalog and
// prints the peak memory alone (run it once per catalog).
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/window_bench.h"
#include "kit/cp1252.h"
#include "kit/mdichild.h"
#include "kit/mdiframe.h"
#include "kit/wbrowse.h"
#include "rdd/rdd.h"
#include "runtime/launcher.h"

namespace {

constexpr int kPairs = 10;      // Page Down + Page Up pairs per round
constexpr int kPageDowns = 20;  // from the top, browse and table view
const QSize kWindow(800, 600);  // the catalog window, fixed for every build

kit::TWBrowse* catalogBrowse() {
  return dynamic_cast<kit::TWBrowse*>(oWndBrw->client());
}

// Sends a key to the widget and runs the paint it asked for, as the event
// loop would.
void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &event);
  QApplication::processEvents();
}

void clickHeader(kit::TWBrowse* b, int column) {
  const QPoint at(b->columnLeft(column) + b->columnWidth(column) / 2, b->rowHeight() / 2);
  QMouseEvent down(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(b, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(b, &up);
  QApplication::processEvents();
}

// Times and round trips of one catalog, by action.
using Figures = std::map<std::string, bench::Samples>;
std::vector<std::string> order;  // actions in the order first measured

void record(Figures& f, const std::string& what, bool keep, const std::function<void()>& work,
            int per = 1) {
  const uint64_t trips = rdd::roundTrips();
  const double ms = bench::millis(work) / per;
  if (std::find(order.begin(), order.end(), what) == order.end()) order.push_back(what);
  bench::Samples& s = f[what];
  if (keep) s.ms.push_back(ms);
  s.trips = double(rdd::roundTrips() - trips) / per;
}

void openCatalog(const std::string& path) {
  const char* user = std::getenv("AIS_USER");
  const char* password = std::getenv("AIS_PASSWORD");
  if (!rdd::ADSCONNECT60(path, 4, user, password)) std::exit(1);
  ABREDBFS();
}

void closeCatalog() {
  if (oWndBrw) oWndBrw->End();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  rdd::DBCLOSEALL();
}

void showWindow() {
  BrowTable();
  oWndBrw->resize(kWindow);
  QApplication::processEvents();
  catalogBrowse()->repaint();
}

int rowsOnScreen = 0;

void round(const std::string& path, Figures& f, bool keep) {
  openCatalog(path);
  record(f, "first painted screen", keep, showWindow);
  kit::TWBrowse* b = catalogBrowse();
  rowsOnScreen = b->rowCount();
  record(
      f, "Page Down / Page Up (per key)", keep,
      [b] {
        for (int i = 0; i < kPairs; ++i) {
          press(b, Qt::Key_PageDown);
          press(b, Qt::Key_PageUp);
        }
      },
      2 * kPairs);
  record(f, "End", keep, [b] { press(b, Qt::Key_End); });
  record(f, "Ctrl+Page Up", keep, [b] { press(b, Qt::Key_PageUp, Qt::ControlModifier); });
  record(f, "header click (by description)", keep, [b] { clickHeader(b, 1); });
  record(f, "header click (by account)", keep, [b] { clickHeader(b, 0); });
  // The same clicks again: the session has prepared each order's statements.
  record(f, "header click again (by description)", keep, [b] { clickHeader(b, 1); });
  record(f, "header click again (by account)", keep, [b] { clickHeader(b, 0); });
  closeCatalog();
}

// Rows in memory, as the catalog's browse shows them.
class RowsModel : public QAbstractTableModel {
 public:
  explicit RowsModel(std::vector<std::pair<QString, QString>> rows) : rows_(std::move(rows)) {}
  int rowCount(const QModelIndex& = {}) const override { return int(rows_.size()); }
  int columnCount(const QModelIndex& = {}) const override { return 2; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const auto& r = rows_[size_t(i.row())];
    return i.column() == 0 ? r.first : r.second;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
    return section == 0 ? QStringLiteral("Cuenta") : QStringLiteral("Descripcion");
  }

 private:
  std::vector<std::pair<QString, QString>> rows_;
};

// 20 Page Downs from the top: the browse on the catalog, and a table view of
// the same size over the same rows read beforehand.
void pageDowns(const std::string& path, Figures& f, bool keep) {
  openCatalog(path);
  showWindow();
  kit::TWBrowse* b = catalogBrowse();
  record(
      f, "browse: Page Down from the top", keep,
      [b] {
        for (int i = 0; i < kPageDowns; ++i) press(b, Qt::Key_PageDown);
      },
      kPageDowns);

  std::vector<std::pair<QString, QString>> rows;
  rdd::WITH(cCatCue, [&] {
    rdd::DBGOTOP();
    for (int i = 0; i < (kPageDowns + 2) * std::max(1, b->rowCount()) && !rdd::Eof(); ++i) {
      const auto part = [](const char* n) { return rdd::FIELDGET(n).str(); };
      rows.emplace_back(kit::fromAnsi(part("CUENTA") + "-" + part("SUBCUENTA") + "-" +
                                      part("SSUBCUENTA") + "-" + part("AUXILIAR")),
                        kit::fromAnsi(part("DESCRIPCIO")));
      rdd::DBSKIP(1);
    }
  });
  QTableView view;
  RowsModel model(std::move(rows));
  view.setModel(&model);
  view.setFont(b->font());
  view.verticalHeader()->hide();
  view.verticalHeader()->setDefaultSectionSize(b->rowHeight());
  view.horizontalHeader()->setFixedHeight(b->rowHeight());
  view.setColumnWidth(0, b->columnWidth(0));
  view.setColumnWidth(1, b->columnWidth(1));
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.resize(b->size());
  view.show();
  view.setFocus();
  view.setCurrentIndex(model.index(0, 0));
  QApplication::processEvents();
  view.repaint();
  record(
      f, "table view in memory: Page Down from the top", keep,
      [&view] {
        for (int i = 0; i < kPageDowns; ++i) press(&view, Qt::Key_PageDown);
      },
      kPageDowns);
  closeCatalog();
}

void print(const std::string& name, const Figures& f) {
  std::printf("%s (%d rows on screen)\n", name.c_str(), rowsOnScreen);
  for (const std::string& what : order) {
    auto it = f.find(what);
    if (it == f.end()) continue;
    std::printf("  %-46s %s ms %5.2f round trips\n", what.c_str(),
                bench::summary(it->second).c_str(), it->second.trips);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4 || !std::getenv("AIS_USER") || !std::getenv("AIS_PASSWORD")) {
    std::fprintf(stderr,
                 "usage: AIS_USER=... AIS_PASSWORD=... %s SMALL.dd LARGE.dd [ROUNDS] | ONE.dd\n",
                 argv[0]);
    return 2;
  }
  const auto app = bench::startFrame("browse_bench");

  if (argc == 2) {
    Figures f;
    round(argv[1], f, true);
    print(argv[1], f);
    std::printf("peak memory (maximum resident set) %ld kB\n", bench::peakKilobytes());
    delete oWnd;
    return 0;
  }
  const std::string small = argv[1], large = argv[2];
  const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;
  Figures fs, fl;
  for (int r = -1; r < rounds; ++r) {
    const bool keep = r >= 0;
    if (r % 2 == 0) {
      round(small, fs, keep);
      round(large, fl, keep);
    } else {
      round(large, fl, keep);
      round(small, fs, keep);
    }
    pageDowns(large, fl, keep);
  }
  std::printf("%d rounds after a warm-up; median [min .. max]\n", rounds);
  print(small, fs);
  print(large, fl);
  std::printf("large / small (medians)\n");
  for (const std::string& what : order) {
    if (!fs.count(what) || !fl.count(what)) continue;
    const double s = fs[what].median();
    std::printf("  %-46s %6.2f\n", what.c_str(), s > 0 ? fl[what].median() / s : 0.0);
  }
  delete oWnd;
  return 0;
}
