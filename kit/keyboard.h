#pragma once
// The Num Lock and Caps Lock toggles. Where the window system tells (X11,
// through its keyboard extension) they are read from it and switched in it;
// elsewhere the kit follows the lock keys that the application sees (every
// key event passes an application-wide filter) and the message bar's clicks,
// starting from "off".

namespace kit {

class KeyboardState {
 public:
  // The one state of the application; installs its key filter on first use.
  static KeyboardState& instance();

  bool numLock() const;
  bool capsLock() const;
  void setNumLock(bool on);
  void setCapsLock(bool on);

 private:
  KeyboardState();
  friend class KeyFilter;
  bool num_ = false;
  bool caps_ = false;
};

}  // namespace kit
