/*
 * Reads dialog templates out of resource script text. The Lexer cuts the text into tokens and
 * remembers the code page set by a directive; the Parser holds one token of lookahead and descends
 * from script to dialog to control. Both report trouble by throwing ParseError, which
 * parseResourceScript turns into the result's error text. findDialogTemplate parses the
 * compiled-in scripts afresh on each call, keeping no cache.
 */
#include "kit/rcscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <stdexcept>

#include "kit/cp1252.h"

namespace kit {

namespace {

// A fresh token has the kind End, which is what the Lexer hands back once the text is used up.
struct Token {
  enum Kind { Word, Number, Text, Punct, End } kind = End;
  std::string text;  // the word, the punctuation, or the text's raw bytes
  long long number = 0;
  int line = 1;
};

struct ParseError : std::runtime_error {
  ParseError(int line, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

std::string upper(std::string s) {
  // The cast matters for bytes above 127: toupper is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Keeps a reference to the source, so the text must outlive the Lexer.
class Lexer {
 public:
  explicit Lexer(const std::string& src) : src_(src) {}

  // Skips blanks and comments, then decides by the first character which token follows. At the end
  // of the text it can be called again and gives End each time.
  Token next() {
    skipSpaceAndComments();
    Token t;
    t.line = line_;
    if (pos_ >= src_.size()) return t;
    const char c = src_[pos_];
    if (c == '#') {
      directive();
      // A directive yields no token of its own, so the token after it is returned.
      return next();
    }
    if (c == '"') {
      t.kind = Token::Text;
      t.text = text();
      return t;
    }
    // A minus sign starts a number only when a digit follows; alone it ends up in the error below.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '-' && pos_ + 1 < src_.size() &&
         std::isdigit(static_cast<unsigned char>(src_[pos_ + 1])))) {
      t.kind = Token::Number;
      t.number = number();
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = Token::Word;
      while (pos_ < src_.size() &&
             (std::isalnum(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_'))
        t.text += src_[pos_++];
      return t;
    }
    if (c == ',' || c == '|' || c == '{' || c == '}') {
      t.kind = Token::Punct;
      t.text = std::string(1, c);
      ++pos_;
      return t;
    }
    throw ParseError(line_, std::string("unexpected character '") + c + "'");
  }

  int codePage() const { return codePage_; }

 private:
  void skipSpaceAndComments() {
    while (pos_ < src_.size()) {
      const char c = src_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (src_.compare(pos_, 2, "//") == 0) {
        while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
      } else if (src_.compare(pos_, 2, "/*") == 0) {
        const size_t end = src_.find("*/", pos_ + 2);
        if (end == std::string::npos) throw ParseError(line_, "unterminated comment");
        // Line breaks inside the comment are counted here, since the jump to its end would
        // otherwise put later error messages on the wrong line.
        for (size_t i = pos_; i < end; ++i) line_ += src_[i] == '\n';
        pos_ = end + 2;
      } else {
        return;
      }
    }
  }

  void directive() {
    // find gives npos, the largest size_t, when no line break follows; min then ends the directive
    // at the end of the text.
    const size_t end = std::min(src_.find('\n', pos_), src_.size());
    std::string line = src_.substr(pos_, end - pos_);
    // Stops on the line break, not behind it, so that skipSpaceAndComments counts the line.
    pos_ = end;
    std::string compact;
    for (char c : line)
      if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
    if (compact == "#pragmacode_page(65001)") {
      codePage_ = 65001;
    } else if (compact == "#pragmacode_page(1252)") {
      codePage_ = 1252;
    } else {
      throw ParseError(line_, "unsupported directive " + line);
    }
  }

  std::string text() {
    std::string out;
    ++pos_;  // the opening quote
    while (true) {
      if (pos_ >= src_.size() || src_[pos_] == '\n') throw ParseError(line_, "unterminated text");
      const char c = src_[pos_++];
      if (c == '"') {
        // A doubled quote stands for one quote: "a ""b""" gives a "b".
        if (pos_ < src_.size() && src_[pos_] == '"') {
          out += '"';
          ++pos_;
          continue;
        }
        return out;
      }
      // n, t and r after a backslash become control characters; another character stands for
      // itself, so \" puts in a quote without ending the text.
      if (c == '\\' && pos_ < src_.size()) {
        const char e = src_[pos_++];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        continue;
      }
      out += c;
    }
  }

  // Takes hex digits even in a decimal number, so that 12AB is read as one piece: stoll uses 2 of
  // its 4 characters and the mismatch raises an error instead of passing 12. The result is long
  // long because a style such as 0x90C800C4 is 2429026500, beyond a 32-bit int.
  long long number() {
    const size_t start = pos_;
    if (src_[pos_] == '-') ++pos_;
    const bool hex = src_.compare(pos_, 2, "0x") == 0 || src_.compare(pos_, 2, "0X") == 0;
    if (hex) pos_ += 2;
    while (pos_ < src_.size() && std::isxdigit(static_cast<unsigned char>(src_[pos_]))) ++pos_;
    const std::string digits = src_.substr(start, pos_ - start);
    // A trailing L is consumed but kept out of the digits, where it would fail the length check.
    if (pos_ < src_.size() && (src_[pos_] == 'L' || src_[pos_] == 'l')) ++pos_;
    try {
      size_t used = 0;
      const long long n = std::stoll(digits, &used, hex ? 16 : 10);
      if (used != digits.size()) throw std::invalid_argument(digits);
      return n;
    } catch (const std::logic_error&) {
      throw ParseError(line_, "bad number " + digits);
    }
  }

  const std::string& src_;
  size_t pos_ = 0;
  int line_ = 1;
  int codePage_ = 1252;
};

class Parser {
 public:
  // Reads the first token at once; from then on tok_ is the next token not yet used, and each
  // reading method leaves it just behind what it took.
  explicit Parser(const std::string& src) : lex_(src) { advance(); }

  void script(ResourceScript& out) {
    while (tok_.kind != Token::End) {
      if (isWord("LANGUAGE")) {
        advance();
        // Applies to the dialogs that follow, until another LANGUAGE line at this level.
        language_ = languagePair();
        continue;
      }
      if (tok_.kind != Token::Word && tok_.kind != Token::Number)
        throw ParseError(tok_.line, "a resource name expected");
      // A numeric name is kept in decimal, so 100 and 0x64 both give "100".
      const std::string name = tok_.kind == Token::Word ? tok_.text : std::to_string(tok_.number);
      advance();
      if (!isWord("DIALOG")) throw ParseError(tok_.line, "only DIALOG resources are read");
      advance();
      // Appended after dialog() has returned, so a template that fails halfway is not kept while
      // those before it are.
      out.dialogs.push_back(dialog(name));
    }
  }

 private:
  void advance() { tok_ = lex_.next(); }
  bool isWord(const char* w) const { return tok_.kind == Token::Word && upper(tok_.text) == w; }
  bool isPunct(const char* p) const { return tok_.kind == Token::Punct && tok_.text == p; }

  void comma() {
    if (!isPunct(",")) throw ParseError(tok_.line, "',' expected");
    advance();
  }
  long long number() {
    if (tok_.kind != Token::Number) throw ParseError(tok_.line, "a number expected");
    const long long n = tok_.number;
    advance();
    return n;
  }
  int integer() {
    const long long n = number();
    // The range spans signed and unsigned 16-bit values; -1 and 65535 both pass and stay
    // different.
    if (n < -32768 || n > 65535) throw ParseError(tok_.line, "number out of range");
    return static_cast<int>(n);
  }
  // Numbers joined by "|".
  uint32_t flags() {
    uint32_t v = static_cast<uint32_t>(number());
    while (isPunct("|")) {
      advance();
      v |= static_cast<uint32_t>(number());
    }
    return v;
  }
  std::string text() {
    if (tok_.kind != Token::Text) throw ParseError(tok_.line, "a quoted text expected");
    std::string raw = tok_.text;
    // Saved before advance() replaces tok_, so that the encoding error names the text's own line.
    const int line = tok_.line;
    advance();
    // Without the UTF-8 directive the raw bytes are already in the held encoding. UTF-8 is
    // converted, and a character that does not fit is an error, not a substitute.
    if (lex_.codePage() != 65001) return raw;
    bool ok = true;
    std::string ansi =
        toAnsi(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())), &ok);
    if (!ok) throw ParseError(line, "text outside Windows-1252");
    return ansi;
  }
  int languagePair() {
    const int primary = integer();
    comma();
    const int sub = integer();
    return sub * 1024 + primary;
  }

  DialogTemplate dialog(const std::string& name) {
    DialogTemplate d;
    d.name = name;
    d.language = language_;
    d.x = integer();
    comma();
    d.y = integer();
    comma();
    d.width = integer();
    comma();
    d.height = integer();
    // The clauses may come in any order, and a repeated one overrides the earlier. A script that
    // ends here, or before END below, raises an error, because End matches none of the accepted
    // words.
    while (!isWord("BEGIN") && !isPunct("{")) {
      if (isWord("STYLE")) {
        advance();
        d.style = flags();
      } else if (isWord("CAPTION")) {
        advance();
        d.caption = text();
      } else if (isWord("FONT")) {
        advance();
        d.fontPoints = integer();
        comma();
        d.fontFace = text();
      } else if (isWord("LANGUAGE")) {
        advance();
        d.language = languagePair();
      } else {
        throw ParseError(tok_.line, "STYLE, CAPTION, FONT, LANGUAGE or BEGIN expected");
      }
    }
    advance();
    while (!isWord("END") && !isPunct("}")) {
      if (!isWord("CONTROL")) throw ParseError(tok_.line, "CONTROL or END expected");
      advance();
      d.controls.push_back(control());
    }
    advance();
    return d;
  }

  ControlTemplate control() {
    ControlTemplate c;
    c.text = text();
    comma();
    c.id = integer();
    comma();
    // Upper case lets "Button" and "BUTTON" name the same class.
    c.className = upper(text());
    comma();
    c.style = flags();
    comma();
    c.x = integer();
    comma();
    c.y = integer();
    comma();
    c.width = integer();
    comma();
    c.height = integer();
    return c;
  }

  Lexer lex_;
  Token tok_;
  int language_ = 0;
};

}  // namespace

ResourceScript parseResourceScript(const std::string& text) {
  ResourceScript out;
  try {
    // The Parser fills out directly, so the dialogs finished before an exception are still there
    // after it.
    Parser(text).script(out);
  } catch (const ParseError& e) {
    out.error = e.what();
  }
  return out;
}

std::optional<DialogTemplate> findDialogTemplate(const std::string& name) {
  const QString wanted = QString::fromStdString(upper(name));
  for (const QFileInfo& file : QDir(":/res").entryInfoList(QDir::Files)) {
    if (file.suffix().compare("rc", Qt::CaseInsensitive) != 0) continue;
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = f.readAll();
    // The script's error is not looked at: a template read before the faulty place can still be
    // found. The first match wins, and a file that cannot be opened is passed over.
    const ResourceScript script = parseResourceScript(bytes.toStdString());
    for (const DialogTemplate& d : script.dialogs) {
      if (QString::fromStdString(upper(d.name)) == wanted) return d;
    }
  }
  return std::nullopt;
}

}  // namespace kit
