// Opening and closing work areas, and the selected work area.

#include "client/status.h"
#include "rdd/config.h"
#include "rdd/connections.h"
#include "rdd/failure.h"
#include "rdd/rdd.h"
#include "rdd/relation.h"
#include "rdd/work_area.h"

namespace rdd {

namespace {

// Opens the table through the connection; a lost connection raises the
// error that allows "Retry", which reconnects and opens again.
std::unique_ptr<client::Cursor> openTable(client::Connection* conn, const std::string& table,
                                          int& code) {
  std::unique_ptr<client::Cursor> cursor;
  if (!conn) {
    code = client::NOT_CONNECTED;
    return cursor;
  }
  // runClient may call the lambda again after a reconnect, so cursor holds the result of the last
  // attempt and stays null if that was refused.
  code = runClient(conn, table, "DBUSEAREA", [&] {
    int refusal = client::OK;
    cursor = conn->open(table, config::hideDeleted(), refusal);
    return refusal;
  });
  return cursor;
}

}  // namespace

bool DBUSEAREA(bool newArea, const std::string& driver, const std::string& table,
               const std::string& alias, bool /*shared*/, bool readOnly) {
  // Cleared before any check, so that afterwards the flag speaks of this open alone.
  NETERR(false);
  const std::string name = upper(alias.empty() ? table : alias);
  if (!config::knownDriver(driver.empty() ? config::defaultDriver() : driver)) {
    rt::raise(failure::openError(table, 0, "unknown driver " + driver));
    return false;
  }
  // Closing comes before the alias check, so a table can be reopened under the alias it had in the
  // selected area. That area stays closed even if the open then fails.
  if (!newArea && areas::selected()) areas::close(areas::selected());
  if (areas::find(name)) {
    rt::raise(failure::openError(table, 0, "alias already in use: " + name));
    return false;
  }

  client::Connection* conn = defaultConnection();
  int code = client::OK;
  auto cursor = openTable(conn, table, code);
  if (!cursor) {
    // A denied or busy table only sets NETERR, for the caller to test. A lost connection has
    // already raised its error inside openTable, so raising here would report it twice.
    if (code == client::OPEN_DENIED || code == client::OPEN_IN_USE) {
      NETERR(true);
    } else if (code != client::CONNECTION_LOST) {
      rt::raise(failure::openError(table, code, client::codeText(code)));
    }
    return false;
  }
  auto area = std::make_unique<WorkArea>();
  area->alias = name;
  area->table = table;
  area->connection = conn;
  area->cursor = std::move(cursor);
  area->readOnly = readOnly;
  areas::select(areas::add(std::move(area)));
  return true;
}

void DBCLOSEALL() {
  areas::closeAll();
}

std::string ALIAS() {
  const WorkArea* a = areas::selected();
  return a ? a->alias : std::string();
}

void selectArea(const std::string& alias) {
  // When require finds no such area, the selection stays as it was.
  if (WorkArea* a = areas::require(alias)) areas::select(a);
}

// previous_ is initialised before the body changes the selection. It holds an alias, not a
// pointer, so closing that area within the scope leaves nothing dangling.
AreaScope::AreaScope(const std::string& alias) : previous_(ALIAS()) {
  selectArea(alias);
}

AreaScope::AreaScope(WorkArea* area) : previous_(ALIAS()) {
  areas::select(area);
}

// If the earlier area was closed meanwhile, find gives null and no area is selected.
AreaScope::~AreaScope() {
  areas::select(previous_.empty() ? nullptr : areas::find(previous_));
}

}  // namespace rdd
