/*
 * Turns an xBase key expression into SQL text by recursive descent, checking types as it goes.
 * translateKey runs a Parser over the text: expr joins terms with '+', term reads a parenthesis,
 * number, field or function name, and call checks a function's arguments, which are parsed by expr
 * again. Results travel upwards as Nodes that carry the SQL with its type and width, so a caller
 * can check an operand without looking at its text. A failure records its reason and returns
 * nullopt through all levels.
 */
#include "client/keyexpr.h"

#include <cctype>

namespace client {

namespace {

struct Node {
  std::string sql;
  // Field types pass through unchanged; 'C', 'N' and 'D' are the ones the checks below ask for, as
  // character, number and date.
  char type = 'C';
  int width = 0;
  bool constant = false;  // an integer constant
  // Meaningful only when constant is set.
  long value = 0;
};

class Parser {
 public:
  Parser(const std::string& text, const TableInfo& table, const std::string& schema,
         const std::string& prefix)
      : s_(text), table_(table), schema_(quoteIdent(schema)), prefix_(prefix) {}

  std::optional<Node> parse(std::string& error) {
    auto n = expr();
    skipSpace();
    // Text left after a complete expression is an error, so "A B" is refused rather than read as
    // "A".
    if (n && pos_ != s_.size()) fail("unexpected '" + s_.substr(pos_, 1) + "'");
    if (!error_.empty()) {
      error = error_;
      return std::nullopt;
    }
    return n;
  }

 private:
  void fail(const std::string& why) {
    // The first reason is kept, so a later failure cannot cover up the cause.
    if (error_.empty()) error_ = why;
  }
  void skipSpace() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Skips blanks before comparing, and they stay skipped even when the character does not match.
  bool eat(char c) {
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::optional<Node> expr() {
    auto left = term();
    while (left && eat('+')) {
      auto right = term();
      if (!right) return std::nullopt;
      if (left->type != 'C' || right->type != 'C') {
        fail("'+' joins character values only");
        return std::nullopt;
      }
      // Joining onto left makes the result left-associative: A + B + C gives ((A || B) || C), and
      // the widths add up.
      left = Node{"(" + left->sql + " || " + right->sql + ")", 'C', left->width + right->width};
    }
    return left;
  }

  std::optional<Node> term() {
    skipSpace();
    if (pos_ >= s_.size()) {
      fail("incomplete expression");
      return std::nullopt;
    }
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      auto n = expr();
      if (n && !eat(')')) fail("missing ')'");
      // The parentheses leave no trace in the SQL themselves: "(A)" gives the same text as "A", so
      // only the grouping of joins shows.
      return error_.empty() ? n : std::nullopt;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t start = pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      std::string digits = s_.substr(start, pos_ - start);
      // Six digits at most keep the value within long and int in the conversions that follow;
      // leading zeros count towards the limit.
      if (digits.size() > 6) {
        fail("number too large");
        return std::nullopt;
      }
      Node n{digits, 'N', int(digits.size())};
      n.constant = true;
      // Functions write this value, not the digits, so "007" reaches the SQL as 7.
      n.value = std::stol(digits);
      return n;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < s_.size() &&
             (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
        ++pos_;
      std::string name = upper(s_.substr(start, pos_ - start));
      // A name followed by '(' is a function, even with blanks between; without it LEFT would be
      // looked up as a field.
      if (eat('(')) return call(name);
      int i = table_.fieldIndex(name);
      if (i < 0) {
        fail("unknown field " + name);
        return std::nullopt;
      }
      const Field& f = table_.fields[i];
      return Node{prefix_ + f.sqlName, f.type, f.width};
    }
    fail("unexpected '" + std::string(1, c) + "'");
    return std::nullopt;
  }

  // The arguments after '(' up to ')'.
  std::optional<std::vector<Node>> args() {
    std::vector<Node> out;
    // An empty list is accepted only directly after '('; after a comma another expression must
    // follow.
    if (eat(')')) return out;
    do {
      auto n = expr();
      if (!n) return std::nullopt;
      out.push_back(*n);
    } while (eat(','));
    if (!eat(')')) {
      fail("missing ')'");
      return std::nullopt;
    }
    return out;
  }

  bool intArg(const Node& n, long min) {
    if (!n.constant || n.value < min) {
      fail("expected an integer constant");
      return false;
    }
    return true;
  }

  std::optional<Node> call(const std::string& name) {
    // Arguments are parsed before the name is checked, so an error inside them is reported ahead
    // of an unknown function.
    auto a = args();
    if (!a) return std::nullopt;
    // Must pass before v is indexed, as the argument count is not checked anywhere else.
    auto arity = [&](size_t lo, size_t hi) {
      if (a->size() < lo || a->size() > hi) fail("wrong number of arguments to " + name);
      return a->size() >= lo && a->size() <= hi;
    };
    auto isChar = [&](const Node& n) {
      if (n.type != 'C' || n.constant) fail(name + " needs a character value");
      return n.type == 'C' && !n.constant;
    };
    std::vector<Node>& v = *a;
    if (name == "STR") {
      if (!arity(2, 3)) return std::nullopt;
      if (v[0].type != 'N' || v[0].constant) {
        fail("STR needs a numeric field");
        return std::nullopt;
      }
      long d = 0;
      if (!intArg(v[1], 1)) return std::nullopt;
      if (v.size() == 3) {
        if (!intArg(v[2], 0)) return std::nullopt;
        d = v[2].value;
      }
      // The result is as wide as the w argument: STR(F, 8, 2) has width 8, decimals included.
      return Node{schema_ + ".xb_str(" + v[0].sql + ", " + std::to_string(v[1].value) + ", " +
                      std::to_string(d) + ")",
                  'C', int(v[1].value)};
    }
    if (name == "UPPER") {
      if (!arity(1, 1) || !isChar(v[0])) return std::nullopt;
      return Node{"upper(" + v[0].sql + ")", 'C', v[0].width};
    }
    if (name == "DTOS") {
      if (!arity(1, 1)) return std::nullopt;
      if (v[0].type != 'D') {
        fail("DTOS needs a date");
        return std::nullopt;
      }
      // In xBase a DTOS value is the date as YYYYMMDD, hence the 8.
      return Node{schema_ + ".xb_dtos(" + v[0].sql + ")", 'C', 8};
    }
    if (name == "SUBSTR") {
      if (!arity(2, 3) || !isChar(v[0]) || !intArg(v[1], 1)) return std::nullopt;
      // Without a length the rest of the value is taken: width 10 from position 4 gives 7, and a
      // start beyond the end gives 0.
      long n = std::max<long>(0, v[0].width - v[1].value + 1);
      if (v.size() == 3) {
        if (!intArg(v[2], 0)) return std::nullopt;
        n = v[2].value;
      }
      return Node{
          "substr(" + v[0].sql + ", " + std::to_string(v[1].value) + ", " + std::to_string(n) + ")",
          'C', int(n)};
    }
    if (name == "LEFT") {
      if (!arity(2, 2) || !isChar(v[0]) || !intArg(v[1], 0)) return std::nullopt;
      // LEFT(F, 3) and SUBSTR(F, 1, 3) give the same SQL, so either spelling matches the same
      // index.
      return Node{"substr(" + v[0].sql + ", 1, " + std::to_string(v[1].value) + ")", 'C',
                  int(v[1].value)};
    }
    if (name == "RIGHT") {
      if (!arity(2, 2) || !isChar(v[0]) || !intArg(v[1], 0)) return std::nullopt;
      return Node{"right(" + v[0].sql + ", " + std::to_string(v[1].value) + ")", 'C',
                  int(v[1].value)};
    }
    if (name == "ALLTRIM") {
      if (!arity(1, 1) || !isChar(v[0])) return std::nullopt;
      return Node{"btrim(" + v[0].sql + ", ' ')", 'C', v[0].width};
    }
    fail("unknown function " + name);
    return std::nullopt;
  }

  // References, not copies: the text and the table must outlive the parser, as they do for the
  // temporary in translateKey.
  const std::string& s_;
  const TableInfo& table_;
  std::string schema_, prefix_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::optional<KeySql> translateKey(const std::string& expression, const TableInfo& table,
                                   const std::string& schema, std::string* error,
                                   const std::string& columnPrefix) {
  std::string why;
  auto n = Parser(expression, table, schema, columnPrefix).parse(why);
  // Parsing accepts other types because functions need them as arguments; a whole key such as a
  // bare numeric field is refused only here.
  if (n && (n->type != 'C' || n->constant)) {
    why = "the key is not a character value";
    n.reset();
  }
  if (!n) {
    if (error) *error = why;
    return std::nullopt;
  }
  return KeySql{n->sql, n->width};
}

}  // namespace client
