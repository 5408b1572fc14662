#pragma once
// TDialog: a modal dialog built from a dialog template of the program's
// resource script when it is activated. Its controls are the template's, in
// template order, which is also the tab order; a control that the program has
// redefined (TGet, TButton) takes the place of the template's control of that
// id. Positions and sizes are dialog units of the template's font.

#include <QDialog>
#include <map>
#include <string>

#include "kit/dialogunits.h"

namespace kit {

struct DialogTemplate;

class TDialog : public QDialog {
 public:
  // The caption (Windows-1252) replaces the template's.
  TDialog(const std::string& caption, const std::string& templateName);
  ~TDialog() override;

  // Builds the dialog from its template and runs it modally, owned by the
  // program's active window (which takes no input meanwhile), centred on the
  // screen when asked; returns when it has ended. The focus starts on the
  // first tab stop. A template that cannot be found or built raises "Cannot
  // create Dialog Box" with the template's name (Quit only) and shows nothing;
  // false then.
  bool Activate(bool centred = true);
  // Ends the dialog; its result is not kept.
  void End();

  // Control ids are the template's; -1 marks a control nobody refers to.
  // Redefines the template's control of that id and class ("EDIT", "BUTTON").
  void redefine(int id, const char* className, QWidget* control);
  // The control of that id once the dialog is built, else null.
  QWidget* control(int id) const;
  const DialogUnits& units() const { return units_; }

  // The template's font: its face at its point size, in whole pixels.
  static QFont templateFont(const DialogTemplate& t);

 private:
  bool build();
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  std::string caption_;
  std::string templateName_;
  std::map<int, std::pair<std::string, QWidget*>> redefined_;
  std::map<int, QWidget*> controls_;
  QWidget* firstTabStop_ = nullptr;
  DialogUnits units_{0, 0};
  bool centred_ = true;
  bool recentred_ = false;
  bool built_ = false;
};

}  // namespace kit
