#pragma once
// The Num Lock and Caps Lock toggles as the program knows them. The platform
// tells Qt nothing about lock states, so the kit follows the lock keys that
// the application sees (every key event passes an application-wide filter)
// and the message bar's clicks, starting from "off".

namespace kit {

class KeyboardState {
 public:
  // The one state of the application; installs its key filter on first use.
  static KeyboardState& instance();

  bool numLock() const { return num_; }
  bool capsLock() const { return caps_; }
  void setNumLock(bool on) { num_ = on; }
  void setCapsLock(bool on) { caps_ = on; }

 private:
  KeyboardState();
  friend class KeyFilter;
  bool num_ = false;
  bool caps_ = false;
};

}  // namespace kit
