// Field reads and writes by name on the selected work area.

#include "client/status.h"
#include "rdd/failure.h"
#include "rdd/rdd.h"
#include "rdd/relation.h"
#include "rdd/work_area.h"

namespace rdd {

namespace {

failure::WriteRefusal refusalOf(int code) {
  switch (code) {
    case client::LOCK_REQUIRED:
      return failure::WriteRefusal::LockRequired;
    case client::WRITE_NOT_ALLOWED:
      return failure::WriteRefusal::NotAllowed;
    case client::DATA_WIDTH:
      return failure::WriteRefusal::DataWidth;
    default:
      return failure::WriteRefusal::Other;
  }
}

// A character value longer than the field goes to the client cut to the
// field's width; a shorter one with its own length.
rt::Value fitted(const client::TableInfo& table, const std::string& field, const rt::Value& v) {
  // An unknown field, a non-string value or a field of another type leaves the value untouched,
  // for the client to judge. With width 10, a 12-byte string goes on as its first 10 bytes, a
  // 7-byte one whole.
  const int i = table.fieldIndex(field);
  if (i < 0 || !v.isString() || table.fields[i].type != 'C') return v;
  const size_t width = static_cast<size_t>(table.fields[i].width);
  return v.str().size() > width ? rt::Value(v.str().substr(0, width)) : v;
}

}  // namespace

rt::Value FIELDGET(const std::string& field) {
  WorkArea* a = areas::current("FIELDGET");
  if (!a) return rt::Value();
  relation::settle(*a);
  std::optional<rt::Value> value;
  // Two loops nest here: runClient repeats the read after a lost connection, this one while the
  // optional stays empty and the handler answers Retry.
  failure::retryWhileAsked(
      [&] {
        runClient(*a, "FIELDGET", [&] {
          value = a->cursor->field(field);
          return a->cursor->lastCode();
        });
        return value.has_value();
      },
      [&] { return failure::noVariable(upper(field)); });
  return value ? std::move(*value) : rt::Value();
}

void FIELDPUT(const std::string& field, const rt::Value& value) {
  WorkArea* a = areas::current("FIELDPUT");
  if (!a) return;
  relation::settle(*a);
  const std::string name = upper(field);
  // Refused before the client is called, but with the client's code for a write not allowed.
  if (a->readOnly) {
    rt::raise(failure::writeError(failure::WriteRefusal::NotAllowed, client::WRITE_NOT_ALLOWED,
                                  name, a->table));
    return;
  }
  int code = client::OK;
  failure::retryWhileAsked(
      [&] {
        code = runClient(*a, "FIELDPUT", [&] {
          return a->cursor->putField(field, fitted(a->cursor->table(), field, value));
        });
        // Only a missing field or record keeps this loop going; other refusals end it and are
        // sorted out below.
        return code != client::FIELD_NOT_FOUND && code != client::NO_RECORD;
      },
      [&] { return failure::noVariable(name); });
  // The failures among these codes have been raised already, the lost connection by runClient, the
  // missing field or record by the loop; raising here would report them twice.
  if (code == client::OK || code == client::FIELD_NOT_FOUND || code == client::NO_RECORD ||
      code == client::CONNECTION_LOST)
    return;
  rt::ErrorRecord e = failure::writeError(refusalOf(code), code, name, a->table);
  rt::raise(e);
}

}  // namespace rdd
