#pragma once
// Conversion between the program's Windows-1252 text and Qt's Unicode strings,
// made at the screen's edge only. Bytes 0x80 to 0x9F are the code page's
// typographic characters (euro sign, curly quotes, dashes, ...), not Latin-1's
// control characters; the five bytes the code page leaves undefined map to the
// control characters of the same number, so every byte string converts there
// and back unchanged.

#include <QString>
#include <string>

namespace kit {

QString fromAnsi(const std::string& text);

// A text of several lines separated by CR LF, as a Qt string whose lines are
// separated by line feeds (tooltips, message boxes).
QString fromAnsiLines(const std::string& text);

// Characters the code page lacks become "?" and clear *ok.
std::string toAnsi(const QString& text, bool* ok = nullptr);

}  // namespace kit
