#pragma once
// The lock keys' state as the X keyboard extension keeps it, when the program
// runs on X11. The X library is the one the window system's plugin has
// already loaded, looked up at run time, so the kit does not depend on X
// where it runs without it (the offscreen platform, other window systems).

namespace kit::xkb {

enum class Lock { Num, Caps };

// True when the program shows on an X display whose lock state can be read.
bool available();
bool lockOn(Lock lock);
void setLock(Lock lock, bool on);

}  // namespace kit::xkb
