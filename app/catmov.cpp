#include <string>

#include "app/app.h"
#include "kit/button.h"
#include "kit/dialog.h"
#include "kit/get.h"
#include "kit/msgbox.h"
#include "rdd/rdd.h"
#include "runtime/trace.h"

namespace {

// The account's five values, in the order they are bound and written.
struct Account {
  std::string cCuenta, cSubCta, cSSubCta, cAux, cDescrip;
};

const char* const kFields[] = {"CUENTA", "SUBCUENTA", "SSUBCUENTA", "AUXILIAR", "DESCRIPCIO"};

std::string text(const char* field) {
  const rt::Value v = rdd::FIELDGET(field);
  return v.isString() ? v.str() : std::string();
}

Account currentAccount() {
  return rdd::WITH(cCatCue, [] {
    return Account{text("CUENTA"), text("SUBCUENTA"), text("SSUBCUENTA"), text("AUXILIAR"),
                   text("DESCRIPCIO")};
  });
}

void notSaved(const std::string& why, const std::string& caption) {
  kit::MSGSTOP(why, caption);
}

// Appends (add mode), locks, writes the five fields, commits and unlocks. A
// refused append writes nothing: the values would land in the record that was
// current before. A lock refused by another user writes nothing either, nor
// does a record that another user deleted while the dialog was open; the user
// is told that nothing was saved.
void writeAccount(bool lAppend, const Account& a, const std::string& caption) {
  rdd::WITH(cCatCue, [&] {
    if (lAppend && !rdd::DBAPPEND()) {
      notSaved(
          "No se agreg\xF3 la cuenta: el servidor no acept\xF3 el registro nuevo.\r\n"
          "The account was not added: the server refused the new record.",
          caption);
      return;
    }
    // At end of table the writes go on and raise their error.
    if (!rdd::RLOCK() && !rdd::Eof()) {
      notSaved(rdd::DELETED()
                   ? "Otro usuario borr\xF3 esta cuenta; no se guard\xF3 nada.\r\n"
                     "Another user deleted this account; nothing was saved."
                   : "Otro usuario est\xE1 modificando esta cuenta; no se guard\xF3 nada.\r\n"
                     "Another user is changing this account; nothing was saved.",
               caption);
      return;
    }
    const std::string* values[] = {&a.cCuenta, &a.cSubCta, &a.cSSubCta, &a.cAux, &a.cDescrip};
    for (int i = 0; i < 5; ++i) rdd::FIELDPUT(kFields[i], rt::Value(*values[i]));
    rdd::DBCOMMIT();
    rdd::DBUNLOCK();
  });
}

}  // namespace

// The account record dialog: adds an account (lAppend) or changes the current
// one. Nothing is locked or written while the dialog is open, and only
// "Aceptar" writes.
bool CatMov(bool lAppend) {
  RT_PROC("CatMov");
  bool lOk = false;
  Account a =
      lAppend ? Account{"0000", "0000", "0000", "0000", std::string(30, ' ')} : currentAccount();
  const std::string caption =
      lAppend ? "Nuevo Registro / New Record" : "Modificaci\xF3n / Modify Record";

  kit::TDialog oDlg(caption, "DIALOG_1");
  kit::TGet::ReDefine(101, kit::bSETGET(a.cCuenta), &oDlg, "9999");
  kit::TGet::ReDefine(102, kit::bSETGET(a.cSubCta), &oDlg, "9999");
  kit::TGet::ReDefine(103, kit::bSETGET(a.cSSubCta), &oDlg, "9999");
  kit::TGet::ReDefine(104, kit::bSETGET(a.cAux), &oDlg, "9999");
  kit::TGet::ReDefine(105, kit::bSETGET(a.cDescrip), &oDlg, std::string(30, '!'));
  kit::TButton::ReDefine(
      801,
      [&] {
        lOk = true;
        oDlg.End();
      },
      &oDlg);
  kit::TButton::ReDefine(
      802, [&] { oDlg.End(); }, &oDlg);
  oDlg.Activate(true);

  if (lOk) writeAccount(lAppend, a, caption);
  return true;
}
