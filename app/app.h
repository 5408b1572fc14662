#pragma once
// The program's own functions and its module-level variables.

#include <string>

#include "runtime/value.h"

namespace kit {
class TMdiFrame;
class TMdiChild;
class TMenu;
}  // namespace kit

// Module-level variables: created empty before MAIN runs, alive to the end.
extern kit::TMdiFrame* oWnd;     // the frame window; never cleared
extern std::string cEnePol;      // "ENEPOL", journal-entry headers
extern std::string cPolEne;      // "POLENE", journal-entry lines
extern std::string cCatCue;      // "CATCUE", the accounts catalog
extern std::string cCat1;        // "CAT1", look-up cursor on the catalog
extern kit::TMdiChild* oWndBrw;  // the catalog window while it is open
extern kit::TMdiChild* oWndMD;   // the master/detail window while it is open

// Start-up, frame and the program end.
bool MAIN();
kit::TMenu* BUILDMENU();

// Work areas, scope and relation.
bool ABREDBFS();
bool QUICKSCOPE(const rt::Value& top = rt::Value(), const rt::Value& bottom = rt::Value());
// The text that selects one journal entry's lines: TIPOPOLI2 as stored, then
// NUMPOLI2 through STR with width 4, of ENEPOL's current record.
std::string ScopeKey();
// The relation's key, computed from the selected (journal-lines) work area's
// current record: the line's four account parts as stored, joined. It and
// the relation's key text describe the same key.
rt::Value RelationKey();

// The two child windows and the catalog's record operations.
bool BrowTable();
bool OtherBrowse();
bool CatMov(bool add);
bool CatDel();
bool CatRep();

// The default error handler.
void ERRORSYS();
