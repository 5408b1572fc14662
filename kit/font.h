#pragma once
// A font asked for by face name and height in pixels. A negative height is
// the character height (-12: characters 12 pixels high), a positive one the
// height of the whole cell, leading included; 0 takes the default size. The
// system substitutes a close face when it lacks the one named.

#include <QFont>
#include <string>

namespace kit {

class TFont {
 public:
  TFont(const std::string& face, int height, bool bold = false);

  const QFont& qfont() const { return font_; }
  const std::string& face() const { return face_; }
  int height() const { return height_; }

 private:
  std::string face_;
  int height_;
  QFont font_;
};

}  // namespace kit
