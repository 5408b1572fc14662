/*
 * Connects to the server, opens the work areas and sets up the frame window with its menu and
 * button bar. MAIN sets the table driver's options first, then connects with settings from the
 * environment, and only then opens the tables; a refused connection ends the program with exit
 * code 0. Menu and buttons lead to the same two windows, which need both the open tables and oWnd.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/app.h"
#include "kit/bar.h"
#include "kit/btnbmp.h"
#include "kit/mdiframe.h"
#include "kit/menu.h"
#include "kit/msgbar.h"
#include "kit/msgbox.h"
#include "kit/msgrun.h"
#include "rdd/rdd.h"
#include "runtime/program_end.h"
#include "runtime/settings.h"
#include "runtime/trace.h"

namespace {

// A setting from the environment; a missing one is said on standard error.
bool setting(const char* name, std::optional<std::string> value, std::string& out) {
  if (!value) {
    std::fprintf(stderr, "aisdemo: the setting %s is missing\n", name);
    return false;
  }
  out = std::move(*value);
  return true;
}

bool connect() {
  std::string dictionary, user, password;
  // The single & evaluates all three calls where && would stop at the first gap, so one run names
  // every missing setting.
  const bool complete = setting("AIS_DICTIONARY", rt::readSetting("AIS_DICTIONARY"), dictionary) &
                        setting("AIS_USER", rt::readSetting("AIS_USER"), user) &
                        setting("AIS_PASSWORD", rt::takeSecretSetting("AIS_PASSWORD"), password);
  // An incomplete set makes no connection attempt and counts as a refusal, so MAIN shows the same
  // stop box.
  return complete && rdd::ADSCONNECT60(dictionary, 4, user, password);
}

}  // namespace

bool MAIN() {
  RT_PROC("MAIN");
  rdd::SET(rdd::SET_DELETED, rt::Value("ON"));
  rdd::RDDSETDEFAULT("ADS");
  rdd::ADSRIGHTSCHECK(false);
  rdd::ADSSETSERVERTYPE(7);
  rdd::ADSSETFILETYPE(3);

  if (!connect()) {
    kit::MSGSTOP(
        "Se ha rechazado la conexi\xF3n al servidor AIS de Quenlar, por favor intente mas tarde"
        "\r\n\r\n"
        "Conection to Quenlar's AIS Server rejected, please, try again later",
        "AIS Error");
    rt::requestQuit(0);
    return false;
  }

  kit::MSGINFO(
      "Esta ahora conectado al Sevidor AIS de Quenlar\r\n\r\n"
      "You are now connected to Quenlar AIS Server",
      "Bienvenido / Welcome");
  kit::MSGRUN("Abriendo archivos DBFs...  / Opening DBF files...", "Por favor espere / Please Wait",
              [] { ABREDBFS(); });

  // oWnd is still null while the menu is built; the menu actions read it only when chosen, after
  // the next line has set it.
  kit::TMenu* menu = BUILDMENU();
  oWnd = new kit::TMdiFrame("Quenlar Internet Server Demo", menu);
  auto* bar = new kit::TBar(oWnd, 45, 45, true);
  kit::TBtnBmp::NewBar(bar, "OWN", "Browse con un solo archivo\r\nSingle file browse",
                       [](kit::TBtnBmp*) { BrowTable(); });
  kit::TBtnBmp::NewBar(bar, "PV", "Maestro /Detalle con Scopes\r\nMaster / Detail with Scopes",
                       [](kit::TBtnBmp*) { OtherBrowse(); });
  new kit::TMsgBar(oWnd, "(c) 2026 Quenlar Software - Internet Server Demo", false, true, true,
                   true);
  oWnd->Activate();
  return true;
}

kit::TMenu* BUILDMENU() {
  RT_PROC("BUILDMENU");
  kit::MENUBEGIN();
  kit::MENUADDITEM("File / Archivo");
  kit::MENUBEGIN();
  kit::MENUADDITEM("Browse de un solo archivo - Single File Browse", "ownch",
                   [](QAction*) { BrowTable(); });
  kit::MENUADDITEM("Maestro / Detalle con Scopes - Master / Detail with Scopes", "PVCHE",
                   [](QAction*) { OtherBrowse(); });
  kit::MENUADDSEPARATOR();
  kit::MENUADDITEM("Exit / Salir", "", [](QAction*) { oWnd->End(); });
  // The first MENUEND closes the File submenu, the second the outer menu, which is the one handed
  // to the frame.
  kit::MENUEND();
  return kit::MENUEND();
}
