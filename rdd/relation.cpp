#include "rdd/relation.h"

#include <algorithm>

#include "rdd/rdd.h"

namespace rdd::relation {

namespace {

const Relation* relationOf(const WorkArea& child) {
  if (!child.parent) return nullptr;
  const auto& rels = child.parent->relations;
  auto it =
      std::find_if(rels.begin(), rels.end(), [&](const Relation& r) { return r.child == &child; });
  return it == rels.end() ? nullptr : &*it;
}

}  // namespace

void moved(WorkArea& area) {
  for (auto& r : area.relations) r.child->due = true;
}

void positionedItself(WorkArea& area) {
  area.due = false;
  moved(area);
}

void settle(WorkArea& area) {
  if (!area.due) return;
  // The parent first: settling it marks its children due once more.
  if (area.parent) settle(*area.parent);
  area.due = false;
  const Relation* rel = relationOf(area);
  if (rel && !rel->serverHeld) {
    WorkArea& parent = *area.parent;
    const bool scoped = rel->scoped;
    const auto keyOf = rel->key;
    rt::Value key;
    {
      AreaScope scope(&parent);
      key = keyOf ? keyOf() : rt::Value();
    }
    client::Cursor& c = *area.cursor;
    if (scoped) {
      runClient(area, "DBSETRELATION", [&] { return c.setScope(key, key); });
      runClient(
          area, "DBSETRELATION", [&] { return c.goTop(); }, Refusal::RaisedAsReadError);
    } else {
      runClient(
          area, "DBSETRELATION", [&] { return c.seek(key); }, Refusal::RaisedAsReadError);
    }
  }
  moved(area);
}

}  // namespace rdd::relation

namespace rdd {

namespace {
// Forgets every relation of the parent; those still wanted go on as
// relations the layer positions itself.
void detachChild(WorkArea& child) {
  WorkArea* parent = child.parent;
  if (!parent) return;
  auto& rels = parent->relations;
  const auto it =
      std::find_if(rels.begin(), rels.end(), [&](const Relation& r) { return r.child == &child; });
  if (it != rels.end()) {
    if (it->serverHeld) {
      parent->cursor->clearRelations();
      for (auto& r : rels) r.serverHeld = false;
    }
    rels.erase(it);
  }
  child.parent = nullptr;
  child.due = false;
}
}  // namespace

void DBSETRELATION(const std::string& childAlias, std::function<rt::Value()> key,
                   const std::string& keyText, bool scoped) {
  WorkArea* parent = areas::current("DBSETRELATION");
  if (!parent) return;
  WorkArea* child = areas::require(childAlias);
  if (!child || child == parent) return;
  detachChild(*child);

  Relation rel;
  rel.child = child;
  rel.key = std::move(key);
  rel.keyText = keyText;
  rel.scoped = scoped;
  // Handed to the server when it can serve it: a text, a child on the same
  // connection in an order of its own, positioned, not restricted.
  if (!keyText.empty() && !scoped && child->connection == parent->connection &&
      !child->cursor->orderName().empty())
    rel.serverHeld = parent->cursor->setRelation(*child->cursor, keyText);
  parent->relations.push_back(std::move(rel));
  child->parent = parent;
  child->due = true;
}

void DBCLEARRELATION() {
  WorkArea* parent = areas::current("DBCLEARRELATION");
  if (!parent) return;
  for (auto& r : parent->relations) {
    r.child->parent = nullptr;
    r.child->due = false;
  }
  parent->relations.clear();
  parent->cursor->clearRelations();
}

}  // namespace rdd
