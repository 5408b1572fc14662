/*
 * Defines the window pointers and work-area names that the program's functions share.
 */
#include "app/app.h"

kit::TMdiFrame* oWnd = nullptr;
std::string cEnePol;
std::string cPolEne;
std::string cCatCue;
std::string cCat1;
kit::TMdiChild* oWndBrw = nullptr;
kit::TMdiChild* oWndMD = nullptr;
