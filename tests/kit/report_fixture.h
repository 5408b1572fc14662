#pragma once
// The report tests' catalog: accounts kept in memory, a report over them
// defined as the program defines its catalog report, on a device of a fixed
// page layout, and the pages read back as lines of text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/preview.h"
#include "kit/previewlib.h"
#include "kit/printer.h"
#include "kit/report.h"
#include "kit/reportpage.h"
#include "tests/kit/when_modal.h"

namespace reporttest {

struct Account {
  std::string key;  // the account key as the report shows it; its first 4 bytes are the group
  std::string description;
  rt::Value tipo = "A";
  rt::Value subtipo = rt::Value(1);
};

// The accounts in key order and a position among them; past the last one
// every field reads empty, as a work area at end of table does.
struct Catalog {
  std::vector<Account> rows;
  size_t at = 0;
  Account current() const {
    return at < rows.size()
               ? rows[at]
               : Account{std::string(19, ' '), std::string(30, ' '), " ", rt::Value(0)};
  }
};

inline std::vector<Account> accounts(const std::vector<std::string>& groups) {
  std::vector<Account> out;
  for (size_t i = 0; i < groups.size(); ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s-%04zu-0000-0000", groups[i].c_str(), i);
    std::string description = "ACCOUNT " + std::to_string(i);
    description.resize(30, ' ');
    out.push_back({key, description});
  }
  return out;
}

// Letter paper with a quarter of an inch that the printer cannot reach.
inline QPageLayout letter() {
  return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                     QPageLayout::Point, QMarginsF(18, 18, 18, 18));
}

// The catalog report, its preview not modal so that a test can read the
// pages while it is open.
inline std::unique_ptr<kit::TReport> catalogReport(Catalog& c,
                                                   const QPageLayout& layout = letter()) {
  auto device = std::make_shared<kit::TPrinter>(layout, kit::kDefaultDocument);
  auto report = std::make_unique<kit::TReport>(std::vector<std::string>{"AIS Report Demo"}, device);
  report->addColumn(std::make_unique<kit::TRColumn>(std::vector<std::string>{"Clave"},
                                                    [&c] { return rt::Value(c.current().key); }));
  report->addColumn(std::make_unique<kit::TRColumn>(std::vector<std::string>{"Descripcion"}, [&c] {
    return rt::Value(c.current().description);
  }));
  report->addColumn(std::make_unique<kit::TRColumn>(std::vector<std::string>{"Tipo"},
                                                    [&c] { return c.current().tipo; }));
  report->addColumn(std::make_unique<kit::TRColumn>(std::vector<std::string>{"Subtipo"},
                                                    [&c] { return c.current().subtipo; }));
  report->addGroup(
      std::make_unique<kit::TRGroup>([&c] { return rt::Value(c.current().key.substr(0, 4)); }));
  report->bSkip = [&c](int) { ++c.at; };
  return report;
}

// Runs the report to its preview, as CatRep does.
inline bool activate(kit::TReport& report, Catalog& c) {
  return report.Activate([&c] { return c.at < c.rows.size(); }, [&report] { report.NewLine(); });
}

// A page's texts as lines from top to bottom, a line's texts joined by "|"
// in their left-to-right order, without leading or trailing blanks. The first two
// lines are the title and the column titles; below them an empty line is
// "", found by its line height.
inline std::vector<std::string> pageLines(const kit::TPage& page) {
  std::map<long, std::map<double, std::string>> rows;
  for (const kit::TPage::Text& t : page.texts()) {
    const std::string s = t.text.trimmed().toStdString();
    rows[std::lround(t.box.top() * 100)][t.box.left()] = s;
  }
  const double height = QFontMetricsF(page.font()).lineSpacing();
  std::vector<std::string> out;
  double previous = -1;
  for (const auto& [top, cells] : rows) {
    const double y = top / 100.0;
    if (out.size() > 2) {
      for (long gap = std::lround((y - previous) / height); gap > 1; --gap) out.push_back("");
    }
    std::string line;
    for (const auto& [left, text] : cells) line += (line.empty() ? "" : "|") + text;
    out.push_back(line);
    previous = y;
  }
  return out;
}

// The lines below the title and the column titles.
inline std::vector<std::string> bodyLines(const kit::TPage& page) {
  std::vector<std::string> lines = pageLines(page);
  lines.erase(lines.begin(), lines.begin() + std::min<size_t>(2, lines.size()));
  return lines;
}

inline std::string line(const Account& a) {
  std::string d = a.description;
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return a.key + "|" + d + "|A|1";
}

// Waits up to ten seconds until the print system's default printer, as this
// process sees it, is the named one (empty: none at all).
inline bool defaultPrinterIs(const QString& name) {
  for (int i = 0; i < 100; ++i) {
    if (QPrinterInfo::defaultPrinter().printerName() == name) return true;
    QTest::qWait(100);
  }
  return false;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::previewlib::setDirectory(LZPREV_DIR); }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<kit::TPreview*>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace reporttest
