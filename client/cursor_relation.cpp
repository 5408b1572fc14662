// Relations held by the server: the parent's rows carry the child's record,
// which the child takes on its next access after the parent moved.
#include "client/connection.h"
#include "client/cursor.h"

namespace client {

void Cursor::dropChild(Cursor* child) {
  std::erase_if(relations_, [&](const auto& r) { return r->child == child; });
}

bool Cursor::setRelation(Cursor& child, const std::string& keyText) {
  if (!conn_ || &child == this || child.conn_ != conn_ || !child.key_ || keyText.empty())
    return false;
  if (child.parent_ && child.parent_ != this) return false;
  if (!relations_.empty() && relations_[0]->child != &child) return false;
  auto keySql = translateKey(keyText, *info_, conn_->schema(), nullptr, "t.");
  if (!keySql) return false;
  relations_.clear();
  relations_.push_back(std::make_unique<Relation>(Relation{&child, keyText, keySql}));
  child.parent_ = this;
  child.appliedParentMove_ = moves_ - 1;  // due now
  dropWindow();
  return true;
}

void Cursor::clearRelations() {
  for (auto& r : relations_) r->child->parent_ = nullptr;
  relations_.clear();
}

Cursor::Relation* Cursor::serverRelation() const {
  return relations_.empty() ? nullptr : relations_[0].get();
}

void Cursor::applyRelation() {
  if (!parent_ || parent_->moves_ == appliedParentMove_) return;
  appliedParentMove_ = parent_->moves_;
  const Record* p = parent_->current();
  if (!p) {
    setEof();
    found_ = false;
    return;
  }
  const bool written = p->childWrites != conn_->writes_;
  if (!p->hasChild || p->childVersion != stateVersion_ || written) {
    // The parent's row came without the child (read before the relation, or
    // the child's order or filter changed since, or this client wrote since):
    // read it again with it. After a write the rest of the parent's page
    // is read again too, on the parent's next move.
    if (written) parent_->dropWindow();
    if (parent_->refreshCurrent() != OK) {
      lastCode_ = parent_->lastCode_;
      appliedParentMove_ = parent_->moves_ - 1;
      return;
    }
    p = parent_->current();
  }
  if (p && p->child) {
    window_.single(*p->child);
    positioned();
    found_ = true;
  } else {
    setEof();
    found_ = false;
  }
}

int Cursor::refreshCurrent() {
  Record* r = current();
  if (!r) return lastCode_ = OK;
  std::vector<Record> rows;
  if (!fetchRecno(r->recno, rows)) return lastCode_;
  if (!rows.empty()) *r = std::move(rows[0]);
  return lastCode_ = OK;
}

}  // namespace client
