#pragma once
// The runtime's value: what fields, expressions and callbacks pass around.
// Character and memo values are single-byte Windows-1252 text; numerics carry
// the number of decimals they are shown with; a date may be empty.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

// A calendar date as a day number (days since 0001-01-01 plus one); 0 is the
// empty date.
struct Date {
  int32_t day = 0;

  // The date of year, month and day (years 1 to 9999), or the empty date
  // when there is no such date: an impossible day never rolls over into the
  // next month.
  static Date fromYmd(int year, int month, int day);
  bool empty() const { return day == 0; }
  // Year, month and day of a non-empty date; all zero for the empty date.
  void ymd(int& year, int& month, int& dayOfMonth) const;
  auto operator<=>(const Date&) const = default;
};

enum class Type {
  Nil,
  Character,
  Numeric,
  Date,
  Logical,
  Array,
  Block,
  Object,
  Hash,
  Memo,
  Pointer
};

class Value;
using Array = std::vector<Value>;
using Block = std::function<Value(const std::vector<Value>&)>;

// An object of the GUI kit or another component, known by its class name.
struct Object {
  std::string className;
  std::shared_ptr<void> ptr;
};

struct Numeric {
  double value = 0;
  int decimals = 0;
};

struct Memo {
  std::string text;
};

struct Pointer {
  const void* ptr = nullptr;
};

using HashItems = std::vector<std::pair<Value, Value>>;

class Value {
 public:
  Value() = default;  // nil
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(int n) : v_(Numeric{double(n), 0}) {}
  Value(long n) : v_(Numeric{double(n), 0}) {}
  Value(long long n) : v_(Numeric{double(n), 0}) {}
  Value(double n, int decimals) : v_(Numeric{n, decimals}) {}
  Value(Numeric n) : v_(n) {}
  Value(bool b) : v_(b) {}
  Value(Date d) : v_(d) {}
  Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  Value(Block b) : v_(std::make_shared<Block>(std::move(b))) {}
  Value(Object o) : v_(std::move(o)) {}
  Value(Memo m) : v_(std::move(m)) {}
  Value(Pointer p) : v_(p) {}
  static Value hash(HashItems items) {
    Value v;
    v.v_ = std::make_shared<HashItems>(std::move(items));
    return v;
  }

  Type type() const;
  // The type letter: C N D L A B O H M P, and U for nil.
  char typeLetter() const;

  bool isNil() const { return type() == Type::Nil; }
  bool isString() const { return type() == Type::Character || type() == Type::Memo; }
  bool isNumber() const { return type() == Type::Numeric; }
  bool isLogical() const { return type() == Type::Logical; }
  bool isDate() const { return type() == Type::Date; }
  bool isArray() const { return type() == Type::Array; }
  bool isBlock() const { return type() == Type::Block; }

  // Accessors; each requires the matching type (a character accessor also
  // accepts a memo).
  const std::string& str() const;
  double num() const { return std::get<Numeric>(v_).value; }
  int decimals() const { return std::get<Numeric>(v_).decimals; }
  bool logical() const { return std::get<bool>(v_); }
  Date date() const { return std::get<Date>(v_); }
  const Array& array() const { return *std::get<std::shared_ptr<Array>>(v_); }
  Array& array() { return *std::get<std::shared_ptr<Array>>(v_); }
  const Object& object() const { return std::get<Object>(v_); }
  const HashItems& hashItems() const { return *std::get<std::shared_ptr<HashItems>>(v_); }
  const void* pointer() const { return std::get<Pointer>(v_).ptr; }
  // Evaluates a block with the given arguments.
  Value eval(const std::vector<Value>& args = {}) const {
    return (*std::get<std::shared_ptr<Block>>(v_))(args);
  }

 private:
  std::variant<std::monostate, std::string, Numeric, Date, bool, std::shared_ptr<Array>,
               std::shared_ptr<Block>, Object, std::shared_ptr<HashItems>, Memo, Pointer>
      v_;
};

}  // namespace rt
