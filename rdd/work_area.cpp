/*
 * Holds the list of open work areas and the one selection that commands act on. Areas enter
 * through add and become current through select; commands fetch the selection with current, which
 * raises an error when there is none. Closing an area first cuts the relations that tie it to
 * other areas, then destroys it.
 */
#include "rdd/work_area.h"

#include <algorithm>

#include "client/status.h"
#include "rdd/failure.h"

namespace rdd {

namespace {

// Held by unique_ptr, the areas keep their addresses when the vector grows; gSelected and the raw
// pointers in relations rely on that.
std::vector<std::unique_ptr<WorkArea>>& all() {
  static std::vector<std::unique_ptr<WorkArea>> list;
  return list;
}

WorkArea* gSelected = nullptr;

}  // namespace

namespace areas {

WorkArea* find(const std::string& alias) {
  const std::string name = upper(alias);
  for (auto& a : all())
    if (a->alias == name) return a.get();
  return nullptr;
}

WorkArea* selected() {
  return gSelected;
}

void select(WorkArea* area) {
  gSelected = area;
}

WorkArea* add(std::unique_ptr<WorkArea> area) {
  all().push_back(std::move(area));
  return all().back().get();
}

void close(WorkArea* area) {
  for (auto& other : all()) {
    auto& rels = other->relations;
    const auto named = [area](const Relation& r) { return r.child == area; };
    if (std::none_of(rels.begin(), rels.end(), named)) continue;
    rels.erase(std::remove_if(rels.begin(), rels.end(), named), rels.end());
    // The client forgets every relation of the parent; the others go on as
    // relations the layer positions itself.
    other->cursor->clearRelations();
    for (auto& r : rels) r.serverHeld = false;
  }
  // The children stay where they are: with due cleared, settle returns before it looks for a
  // parent.
  for (auto& r : area->relations) {
    r.child->parent = nullptr;
    r.child->due = false;
  }
  if (area->cursor) area->cursor->clearRelations();
  if (gSelected == area) gSelected = nullptr;
  auto& list = all();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [area](const std::unique_ptr<WorkArea>& a) { return a.get() == area; }),
             list.end());
}

void closeAll() {
  while (!all().empty()) close(all().back().get());
}

// f must not add or close areas, since that would change the vector under this loop.
void forEach(const std::function<void(WorkArea&)>& f) {
  for (auto& a : all()) f(*a);
}

WorkArea* require(const std::string& alias) {
  WorkArea* found = nullptr;
  failure::retryWhileAsked(
      [&] {
        // Looked up anew on each try, so an area opened while the error was being handled is
        // found.
        found = find(alias);
        return found != nullptr;
      },
      [&] { return failure::noAlias(upper(alias)); });
  return found;
}

WorkArea* current(const char* command) {
  if (gSelected) return gSelected;
  rt::raise(failure::noWorkArea(command));
  return nullptr;
}

}  // namespace areas

rt::ErrorRecord clientRefusal(int code, const char* command, const std::string& table) {
  return code == client::CONNECTION_LOST ? failure::connectionLost(code, command, table)
                                         : failure::readError(code, command, table);
}

}  // namespace rdd
