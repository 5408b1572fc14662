#pragma once
// TPreview: the report preview. A top-level window, maximised and captioned
// with the document name, with a menu, a tool bar and a status line; it shows
// the pages of a report's device and prints them.
//
// Its state is the current page (from 1), the zoom factor (1: the whole page
// fits the window, up to 9) and whether two pages stand side by side (the
// current one and the next). First, previous, next and last page move the
// current page within the pages and change nothing at an edge; Home, End,
// Page Up and Page Down do the same at zoom 1 and scroll the enlarged page
// otherwise. Two pages are refused with a beep when the report has a single
// page or its pages are landscape.
//
// Printing sends a single page at once; with more, a print box offers all
// pages, the current page or a range. The chosen pages go to the system's
// default printer as one job named with the document name.
//
// While a preview is open the program's frame windows are hidden; they show
// again when it closes. Closing discards the pages.

#include <QMainWindow>
#include <memory>

class QLabel;
class QScrollArea;

namespace kit {

class TPrinter;
class PageView;

class TPreview : public QMainWindow {
 public:
  explicit TPreview(std::shared_ptr<TPrinter> device);
  ~TPreview() override;

  // Opens the preview of the device's pages: with the device's lPrvModal it
  // returns once the preview has closed, otherwise at once (the preview then
  // deletes itself when closed).
  static void open(std::shared_ptr<TPrinter> device);

  const TPrinter& device() const { return *device_; }
  int page() const { return page_; }
  int pages() const;
  int zoom() const { return zoom_; }
  bool twoPages() const { return twoPages_; }
  // How many times the preview has refused a command with a beep.
  int beeps() const { return beeps_; }
  QWidget* view() const;
  QScrollArea* scrollArea() const { return scroll_; }

  void goFirst();
  void goPrevious();
  void goNext();
  void goLast();
  void zoomIn();
  void zoomOut();
  void toggleTwoPages();
  void printPages();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PageView;
  void createActions();
  void createStatusBar();
  void update();
  void goTo(int page);
  void beep();
  // Home, End, Page Up or Page Down; true when handled.
  bool navigationKey(int key);
  void showMaximisedOnScreen();

  std::shared_ptr<TPrinter> device_;
  QScrollArea* scroll_;
  PageView* view_;
  QLabel* status_ = nullptr;
  int page_ = 1;
  int zoom_ = 1;
  bool twoPages_ = false;
  int beeps_ = 0;
  std::vector<QWidget*> hidden_;
};

}  // namespace kit
