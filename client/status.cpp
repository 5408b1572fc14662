/*
 * Maps a client result code to a fixed English phrase, with no state and no lookup beyond the
 * switch. Since the parameter is a plain int, a compiler does not warn when an enumerator lacks a
 * case; a code added to Code needs its own case here or it comes out as a bare number.
 */
#include "client/status.h"

namespace client {

std::string codeText(int code) {
  switch (code) {
    case OK:
      return "no error";
    case OPEN_DENIED:
      return "the server refuses this user the table";
    case OPEN_IN_USE:
      return "the table is in exclusive use by another session";
    case TABLE_NOT_FOUND:
      return "no such table in the dictionary";
    case DICTIONARY_ERROR:
      return "the table's definition cannot be used";
    case NOT_CONNECTED:
      return "not connected";
    case TAG_NOT_FOUND:
      return "no such tag";
    case TAG_UNTRANSLATABLE:
      return "the tag's key expression cannot be translated";
    case KEY_TYPE_MISMATCH:
      return "the value's type differs from the key's";
    case NO_ORDER:
      return "no order selected";
    case CACHE_REFUSED:
      return "read-ahead size refused";
    case TABLE_BUSY:
      return "the table is held exclusively by another session";
    case READ_DENIED:
      // The same words as for OPEN_DENIED, so a message alone does not tell 1001 from 7058; log
      // the number too where the difference matters.
      return "the server refuses this user the table";
    case LOCK_REQUIRED:
      return "the record is locked by another client";
    case WRITE_NOT_ALLOWED:
      return "the table may not be written";
    case DATA_WIDTH:
      return "the value does not fit the field";
    case DATA_TYPE:
      return "the value's type is not the field's";
    case BAD_TEXT:
      return "text outside Windows-1252";
    case NO_RECORD:
      return "no current record";
    case FIELD_NOT_FOUND:
      return "no such field";
    case WRITE_ERROR:
      return "write refused";
    case LOCK_LOST:
      return "the lock the writes were made under ended with the lost session";
    case CONNECTION_LOST:
      return "the connection to the server was lost";
    case TABLE_CLOSED:
      return "the table is closed";
    case SERVER_ERROR:
      return "the server reported an error";
  }
  // Reached for a value without a case, so the function returns text for every int: 7056, which
  // Code skips, gives "unknown client code 7056".
  return "unknown client code " + std::to_string(code);
}

}  // namespace client
