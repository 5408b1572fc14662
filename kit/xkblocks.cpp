/*
 * Reads and sets Caps Lock and Num Lock through X library functions looked up by name. One shared
 * Xkb object is filled on first use, and its display stays null unless every lookup succeeded.
 * Callers must get true from available() before lockOn or setLock, which use the pointers
 * directly. Built without the X headers, available() is false and the other two do nothing.
 */
#include "kit/xkblocks.h"

#include <QGuiApplication>

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#define KIT_HAVE_XKB 1
#endif

namespace kit::xkb {

#ifdef KIT_HAVE_XKB
namespace {

struct Xkb {
  Display* display = nullptr;
  unsigned numMask = 0;
  Status (*getState)(Display*, unsigned, XkbStatePtr) = nullptr;
  Bool (*lockModifiers)(Display*, unsigned, unsigned, unsigned) = nullptr;
  int (*flush)(Display*) = nullptr;

  Xkb() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return;
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return;
    getState = reinterpret_cast<decltype(getState)>(dlsym(lib, "XkbGetState"));
    lockModifiers = reinterpret_cast<decltype(lockModifiers)>(dlsym(lib, "XkbLockModifiers"));
    flush = reinterpret_cast<decltype(flush)>(dlsym(lib, "XFlush"));
    auto toModifiers =
        reinterpret_cast<unsigned (*)(Display*, KeySym)>(dlsym(lib, "XkbKeysymToModifiers"));
    if (!getState || !lockModifiers || !flush || !toModifiers) return;
    numMask = toModifiers(x11->display(), XK_Num_Lock);
    // Set last, as the sign that all the rest is ready. A keyboard map with no modifier for Num
    // Lock leaves it null.
    if (numMask != 0) display = x11->display();
  }

  unsigned mask(Lock lock) const { return lock == Lock::Caps ? LockMask : numMask; }
};

// Filled once for the whole run, so the first call must come after the application object exists;
// an earlier one would fix the answer at unavailable.
Xkb& xkb() {
  static Xkb instance;
  return instance;
}

}  // namespace

bool available() {
  return xkb().display != nullptr;
}

bool lockOn(Lock lock) {
  Xkb& x = xkb();
  XkbStateRec state{};
  return x.getState(x.display, XkbUseCoreKbd, &state) == Success &&
         (state.locked_mods & x.mask(lock)) != 0;
}

void setLock(Lock lock, bool on) {
  Xkb& x = xkb();
  // The third argument names the bits to change and the fourth their new state, so the other locks
  // keep theirs. The flush sends the request without waiting for later X traffic.
  x.lockModifiers(x.display, XkbUseCoreKbd, x.mask(lock), on ? x.mask(lock) : 0);
  x.flush(x.display);
}

#else

bool available() {
  return false;
}
bool lockOn(Lock) {
  return false;
}
void setLock(Lock, bool) {}

#endif

}  // namespace kit::xkb
