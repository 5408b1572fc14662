#pragma once
// The preview resource library "lzprev.rcc": the report preview's icons and
// texts and the report's own templates, in a Qt binary resource file that is
// installed beside the program. A report asks for it when it starts and again
// when its preview opens; without it the report's texts come from the
// program's own copies in its compiled-in resources and the preview does not
// open.
//
// Texts and templates are kept in resource scripts: a dialog template
// (NAME DIALOG x, y, cx, cy with its CAPTION, FONT and LTEXT / PUSHBUTTON /
// DEFPUSHBUTTON controls) and a STRINGTABLE of ID, "text" lines. A script
// that opens with "#pragma code_page(65001)" is UTF-8, any other is
// Windows-1252.

#include <QIcon>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace kit {

namespace previewlib {

inline constexpr const char* kFileName = "lzprev.rcc";

// The folder the library is looked for in: the program's own folder unless
// set otherwise.
QString directory();
void setDirectory(const QString& folder);

// Asks for the library: true when the file is there and its resources are
// registered.
bool load();

// A text of the library's string table; the program's own copy when the
// library is not loaded, and the id itself when neither has it.
QString text(const QString& id);
// An icon of the library (":/lzprev/icons/<name>.png"); empty when missing.
QIcon icon(const QString& name);

}  // namespace previewlib

// A dialog template of a resource script, in dialog units.
struct PreviewTemplate {
  struct Control {
    QString kind;  // LTEXT, PUSHBUTTON, DEFPUSHBUTTON
    QString text;
    int id = 0;
    QRect rect;
  };
  QString name;
  QRect rect;
  QString caption;
  QString fontFace;
  int fontPoints = 8;
  std::vector<Control> controls;

  const Control* control(int id) const;
};

// The template of that name: from the library when it is loaded, else from
// the program's resources; nothing when neither has it.
std::optional<PreviewTemplate> findPreviewTemplate(const QString& name);

// The templates and the string table of one resource script's text.
struct PreviewScript {
  std::vector<PreviewTemplate> dialogs;
  std::vector<std::pair<QString, QString>> strings;
};
PreviewScript parsePreviewScript(const QByteArray& bytes);

}  // namespace kit
