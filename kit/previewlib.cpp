/*
 * Finds the preview's dialogs, texts and icons in a resource library loaded at run time, with
 * scripts built into the program as the fallback. load registers the library file and remembers
 * its path; that path tells libraryScript when to parse again and icon whether there is a library
 * at all. Lookups of dialogs and texts walk the parsed scripts in order, library first, and the
 * first match wins. setDirectory takes effect only at the next load.
 */
#include "kit/previewlib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

#include "kit/cp1252.h"

namespace kit {

namespace {

constexpr const char* kLibraryRoot = ":/lzprev";
constexpr const char* kProgramRoot = ":/res";

QString& folder() {
  static QString f;
  return f;
}
// The library file registered now, empty when none.
QString& registered() {
  static QString r;
  return r;
}

// The quoted flag keeps a string such as "END" from being taken for the keyword.
struct Token {
  QString text;
  bool quoted = false;
};

// The tokens of one script line: quoted strings ("" stands for a quote),
// words and numbers; commas and bars only separate.
std::vector<Token> tokens(const QString& line) {
  // For example, LTEXT "Say ""hi""", 101 // note gives the word LTEXT, the quoted text Say "hi"
  // and the word 101. An empty string still yields a token, and an unclosed one runs to the end of
  // the line. Two slashes start a comment only where a token could begin; inside a word they
  // belong to it.
  std::vector<Token> out;
  for (qsizetype i = 0; i < line.size();) {
    const QChar c = line[i];
    if (c == '"') {
      QString s;
      for (++i; i < line.size(); ++i) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            s += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          s += line[i];
        }
      }
      out.push_back({s, true});
    } else if (c.isSpace() || c == ',' || c == '|') {
      ++i;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      break;
    } else {
      QString s;
      while (i < line.size() && !line[i].isSpace() && line[i] != ',' && line[i] != '"' &&
             line[i] != '|')
        s += line[i++];
      out.push_back({s, false});
    }
  }
  return out;
}

// Names other than these two, and anything not a whole number, give -1, so several controls may
// share that id.
int controlId(const QString& word) {
  if (word == "IDOK") return 1;
  if (word == "IDCANCEL") return 2;
  bool ok = false;
  const int n = word.toInt(&ok);
  return ok ? n : -1;
}

// A missing or non-numeric token counts as 0, so callers need not check the length first.
int number(const std::vector<Token>& t, size_t i) {
  return i < t.size() ? t[i].text.toInt() : 0;
}

QRect rectAt(const std::vector<Token>& t, size_t i) {
  return QRect(number(t, i), number(t, i + 1), number(t, i + 2), number(t, i + 3));
}

// Read once, at first use, and never changed here afterwards, so pointers to these scripts stay
// valid.
std::vector<PreviewScript>& programScripts() {
  static std::vector<PreviewScript> scripts = [] {
    std::vector<PreviewScript> out;
    const QDir dir(kProgramRoot);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
      if (file.suffix().compare("rc", Qt::CaseInsensitive) != 0) continue;
      QFile f(file.filePath());
      if (f.open(QIODevice::ReadOnly)) out.push_back(parsePreviewScript(f.readAll()));
    }
    return out;
  }();
  return scripts;
}

const PreviewScript* libraryScript() {
  static QString loadedFrom;
  static PreviewScript script;
  if (registered().isEmpty()) return nullptr;
  // Parses again only when another library is registered, which overwrites the script that earlier
  // pointers refer to. A library without a readable script gives an empty one, and lookups go on
  // to the program's copies.
  if (loadedFrom != registered()) {
    QFile f(QString(kLibraryRoot) + "/lzprev.rc");
    script = f.open(QIODevice::ReadOnly) ? parsePreviewScript(f.readAll()) : PreviewScript();
    loadedFrom = registered();
  }
  return &script;
}

// The library first, then the program's own copies.
std::vector<const PreviewScript*> scriptsInOrder() {
  std::vector<const PreviewScript*> out;
  if (const PreviewScript* lib = libraryScript()) out.push_back(lib);
  for (const PreviewScript& s : programScripts()) out.push_back(&s);
  return out;
}

}  // namespace

// Reads the script line by line, with a state that says which block the line is in. A dialog
// passes from its head (caption, font) to its controls at BEGIN, and END leaves any block. Lines
// that fit no rule for the current state are skipped without an error.
PreviewScript parsePreviewScript(const QByteArray& bytes) {
  // The encoding must be known before the text is decoded, so the marker is searched for in the
  // raw bytes.
  const bool utf8 = bytes.contains("#pragma code_page(65001)");
  const QString text = utf8 ? QString::fromUtf8(bytes) : fromAnsi(bytes.toStdString());
  PreviewScript script;
  enum class In { Nothing, DialogHead, Dialog, StringTable } in = In::Nothing;
  for (const QString& raw : text.split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const std::vector<Token> t = tokens(line);
    if (t.empty()) continue;
    const QString& head = t[0].text;
    if (!t[0].quoted && (head == "BEGIN" || head == "{")) {
      // Only a dialog changes state here; a string table is already in its final state from its
      // heading line.
      if (in == In::DialogHead) in = In::Dialog;
      continue;
    }
    if (!t[0].quoted && (head == "END" || head == "}")) {
      in = In::Nothing;
      continue;
    }
    if (in == In::Nothing && head == "STRINGTABLE") {
      in = In::StringTable;
    } else if (in == In::Nothing && t.size() >= 6 &&
               (t[1].text == "DIALOG" || t[1].text == "DIALOGEX")) {
      PreviewTemplate d;
      d.name = head;
      // With ABOUT DIALOG 10, 20, 200, 100 the numbers start at token 2 and give a rectangle at
      // (10, 20), 200 wide and 100 high.
      d.rect = rectAt(t, 2);
      script.dialogs.push_back(d);
      in = In::DialogHead;
    } else if (in == In::DialogHead && head == "CAPTION" && t.size() > 1) {
      script.dialogs.back().caption = t[1].text;
    } else if (in == In::DialogHead && head == "FONT" && t.size() > 2) {
      script.dialogs.back().fontPoints = t[1].text.toInt();
      script.dialogs.back().fontFace = t[2].text;
    } else if (in == In::Dialog && t.size() >= 7 && t[1].quoted) {
      // Expects type, quoted text, id and four numbers, as in LTEXT "Page", 101, 7, 10, 40, 8. The
      // dialog states are entered only after a dialog is added, so back() always has one.
      script.dialogs.back().controls.push_back(
          {head, t[1].text, controlId(t[2].text), rectAt(t, 3)});
    } else if (in == In::StringTable && t.size() >= 2 && t[1].quoted) {
      script.strings.emplace_back(head, t[1].text);
    }
  }
  return script;
}

// Gives the first control with the id, or null. The pointer goes into this template's own list and
// lives no longer than the template.
const PreviewTemplate::Control* PreviewTemplate::control(int id) const {
  for (const Control& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

// Returns a copy, which stays usable after another library is loaded. Names match in either case,
// unlike the keys of text.
std::optional<PreviewTemplate> findPreviewTemplate(const QString& name) {
  for (const PreviewScript* s : scriptsInOrder())
    for (const PreviewTemplate& d : s->dialogs)
      if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d;
  return std::nullopt;
}

namespace previewlib {

QString directory() {
  return folder().isEmpty() ? QCoreApplication::applicationDirPath() : folder();
}

void setDirectory(const QString& f) {
  folder() = f;
}

bool load() {
  const QString path = QDir(directory()).absoluteFilePath(kFileName);
  if (registered() == path && QFileInfo::exists(path)) return true;
  // The old library goes before the new one is tried, since both use the same resource root. If
  // the new one fails, none is registered and texts come from the program's copies.
  if (!registered().isEmpty()) {
    QResource::unregisterResource(registered());
    registered().clear();
  }
  if (!QFileInfo::exists(path) || !QResource::registerResource(path)) return false;
  registered() = path;
  return true;
}

QString text(const QString& id) {
  for (const PreviewScript* s : scriptsInOrder())
    for (const auto& [key, value] : s->strings)
      if (key == id) return value;
  // An unknown id is shown as it is, so a missing text leaves a readable label.
  return id;
}

QIcon icon(const QString& name) {
  // Icons come from the library alone; without one the actions show only their texts.
  if (registered().isEmpty()) return QIcon();
  return QIcon(QString(kLibraryRoot) + "/icons/" + name + ".png");
}

}  // namespace previewlib

}  // namespace kit
