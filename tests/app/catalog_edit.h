#pragma once
// What the record dialog and the deletion tests read on the server and how
// they answer the boxes: the catalog's stored rows, the record locks held on
// it, a second client of the same dictionary, and the modal windows.

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "browtable_fixture.h"
#include "client/connection.h"
#include "client/cursor.h"
#include "kit/dialog.h"

namespace catedit {

inline std::string table() {
  return "\"" + browtest::Environment::schema() + "\".\"CATCUE\"";
}

// The five written fields of a record as stored.
inline std::vector<std::string> stored(long recno) {
  const auto rows = testdb::query(
      "SELECT \"CUENTA\", \"SUBCUENTA\", \"SSUBCUENTA\", \"AUXILIAR\", \"DESCRIPCIO\", "
      "_deleted::text FROM " +
          table() + " WHERE _recno = $1",
      {std::to_string(recno)});
  if (rows.empty()) return {};
  std::vector<std::string> out;
  for (const auto& f : rows[0]) out.push_back(f.value_or("<null>"));
  return out;
}

inline long records() {
  return std::stol(*testdb::query("SELECT count(*) FROM " + table())[0][0]);
}
inline long lastRecno() {
  return std::stol(*testdb::query("SELECT coalesce(max(_recno), 0) FROM " + table())[0][0]);
}

// Record locks any session holds on the catalog table.
inline int catalogLocks() {
  return std::stoi(*testdb::query(
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND classid = "
      "$1::regclass::oid",
      {browtest::Environment::schema() + ".\"CATCUE\""})[0][0]);
}

// Runs f on the next modal window of type W (the dialog, then a message box).
// Deleting the returned watcher stops the watch.
template <class W>
QPointer<QTimer> whenShown(std::function<void(W*)> f) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, f] {
    if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
      if (!w->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      (void)QTest::qWaitForWindowActive(w);  // a box just shown may not be active yet
      f(w);
    }
  });
  timer->start();
  return timer;
}

struct BoxSeen {
  bool shown = false;
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* owner = nullptr;
  bool yesIsDefault = false;
};

inline void note(BoxSeen& seen, QMessageBox* box) {
  seen.shown = true;
  seen.caption = box->windowTitle();
  seen.text = box->text();
  seen.icon = box->icon();
  seen.owner = box->parentWidget();
  seen.yesIsDefault =
      box->defaultButton() == static_cast<QPushButton*>(box->button(QMessageBox::Yes));
}

// Notes the next message box and closes it with Enter (its default button).
inline std::shared_ptr<BoxSeen> answerNextBox() {
  auto seen = std::make_shared<BoxSeen>();
  whenShown<QMessageBox>([seen](QMessageBox* box) {
    note(*seen, box);
    QTest::keyClick(box, Qt::Key_Return);
  });
  return seen;
}

// A second client of the same dictionary, on a cursor of its own.
struct OtherClient {
  std::unique_ptr<client::Connection> conn = std::make_unique<client::Connection>();
  std::unique_ptr<client::Cursor> catalog;
  explicit OtherClient(const testdb::Credentials& who) {
    const testdb::Server& s = testdb::server();
    EXPECT_TRUE(conn->connect("//" + s.host + ":" + s.port + "/" + s.database + "/" +
                                  browtest::Environment::schema() + ".dd",
                              client::SERVER_INTERNET, who.user, who.password));
    int code = 0;
    catalog = conn->open("CATCUE", true, code);
    EXPECT_TRUE(catalog) << code;
  }
};

}  // namespace catedit
