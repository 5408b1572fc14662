#pragma once
// TPrinter: a report's output device. It holds the geometry of the system's
// default printer (paper, printable area, orientation), the report's pages
// while they exist, one picture a page, and sends pages to that printer.
//
// Pages are drawn in page units of 1/720 inch (a 10-point font is 100 units
// high), with the origin at the top left corner of the printable area, so
// that a page prints the same on any printer resolution and shows at any
// zoom in the preview.

#include <QFont>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace kit {

constexpr double kPageUnitsPerInch = 720.0;

// The picture of one page: its texts, in one font, and its thin rules, in
// page units. Playing it draws them with the painter's transformation, so
// that fonts and lines scale alike; a text wider than its box is cut at the
// box's edge with the metrics of the device it is played on.
class TPage {
 public:
  struct Text {
    QRectF box;
    int flags;  // Qt::AlignmentFlag and Qt::TextFlag
    QString text;
  };

  explicit TPage(const QFont& font) : font_(font) {}
  void text(const QRectF& box, int flags, const QString& text);
  void rule(const QLineF& line);
  void play(QPainter& painter) const;

  const QFont& font() const { return font_; }
  const std::vector<Text>& texts() const { return texts_; }
  const std::vector<QLineF>& rules() const { return rules_; }
  // The memory the picture holds, in bytes.
  size_t bytes() const;

 private:
  QFont font_;
  std::vector<Text> texts_;
  std::vector<QLineF> rules_;
};

class TPrinter {
 public:
  // The device for the page layout, named by the document name (Windows-1252
  // bytes).
  TPrinter(const QPageLayout& layout, std::string document);

  // The device of the system's default printer; null when no printer is
  // installed (the caller says so).
  static std::unique_ptr<TPrinter> systemDefault(const std::string& document);

  const std::string& document() const { return document_; }
  // Whether the preview of these pages runs modal: Activate waits until it
  // closes.
  bool lPrvModal = false;

  bool landscape() const { return layout_.orientation() == QPageLayout::Landscape; }
  void setLandscape();
  // The paper and its printable area, in page units; the printable area's
  // top left corner is the pages' origin.
  QSizeF paper() const;
  QRectF printable() const;

  // Starts a new page in the font and returns its picture.
  TPage* StartPage(const QFont& font);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const TPage& page(int index) const { return *pages_.at(index); }
  // Drops every page.
  void discardPages();

  // Sends pages first to last (from 1) to the system's default printer as
  // one job named with the document name. false when there is no such
  // printer or the print system refused the job.
  bool print(int first, int last) const;

 private:
  QPageLayout layout_;
  std::string document_;
  std::vector<std::unique_ptr<TPage>> pages_;
};

}  // namespace kit
