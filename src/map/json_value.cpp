/*
 * Parses a JSON text into a tree of values by recursive descent. Document reads one value and lets
 * nothing but white space follow it. The parser's methods share at_, the position of the next
 * unread character: each takes what it recognises and leaves at_ just behind it, and Fail turns
 * at_ into the line and column of its message. A syntax error leaves as std::invalid_argument, so
 * the caller never sees half a tree.
 */
#include "map/json_value.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace quorvel {

const JsonValue* JsonValue::Member(std::string_view key) const {
  if (type != Type::Object) return nullptr;
  // Searched from the end, so that the last of several equal names counts. In an object keys[i]
  // names items[i].
  for (std::size_t i = keys.size(); i-- > 0;) {
    if (keys[i] == key) return &items[i];
  }
  return nullptr;
}

namespace {

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {
    // A byte-order mark, as some Windows tools write, is not the value.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
  }

  JsonValue Document() {
    JsonValue value = Value(0);
    Space();
    if (at_ != text_.size()) Fail("more text after the value");
    return value;
  }

 private:
  JsonValue Value(int depth) {
    Space();
    if (at_ == text_.size()) Fail("the text ends where a value should be");
    JsonValue value;
    const char c = text_[at_];
    if (c == '{' || c == '[') {
      // Each level is one more call of Value, so this limit also bounds the stack.
      if (depth >= DeepestJson) Fail("arrays and objects nested too deep");
      ++at_;
      value.type = c == '{' ? JsonValue::Type::Object : JsonValue::Type::Array;
      const char close = c == '{' ? '}' : ']';
      Space();
      // Only here may a container close without an item. After a comma a name or a value must
      // follow, so "[1,]" is refused.
      if (Peek() == close) {
        ++at_;
        return value;
      }
      for (;;) {
        if (c == '{') {
          Space();
          if (Peek() != '"') Fail("a name in quotes expected");
          value.keys.push_back(String());
          Space();
          if (Peek() != ':') Fail("':' expected after a name");
          ++at_;
        }
        JsonValue item = Value(depth + 1);
        // Numbers of an array of numbers only are kept as numbers.
        if (c == '[' && item.type == JsonValue::Type::Number && value.items.empty()) {
          value.numbers.push_back(item.number);
        } else {
          // The first item that is not a number moves the numbers before it to items, in order.
          // From then on items is not empty, so later numbers go there too: [1, 2, "a", 3] ends
          // with four items and no numbers. An object's values go straight to items, in step with
          // keys.
          if (!value.numbers.empty()) {
            for (double number : value.numbers) {
              JsonValue kept;
              kept.type = JsonValue::Type::Number;
              kept.number = number;
              value.items.push_back(std::move(kept));
            }
            value.numbers.clear();
          }
          value.items.push_back(std::move(item));
        }
        Space();
        if (Peek() == ',') {
          ++at_;
          continue;
        }
        if (Peek() != close) Fail(std::string("',' or '") + close + "' expected");
        ++at_;
        return value;
      }
    }
    if (c == '"') {
      value.type = JsonValue::Type::String;
      value.text = String();
    } else if (Word("true") || Word("false")) {
      value.type = JsonValue::Type::Boolean;
      value.boolean = c == 't';
    } else if (Word("null")) {
      value.type = JsonValue::Type::Null;
    } else {
      // Whatever begins no other value is tried as a number, so a stray character is reported by
      // Number as "a value expected".
      value.type = JsonValue::Type::Number;
      value.number = Number();
    }
    return value;
  }

  double Number() {
    // JSON's own syntax: from_chars alone would take "inf", "+1", ".5", "01".
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    if (!Digit()) Fail("a value expected");
    // No digit is taken after a leading 0: "01" ends before the 1, which the caller then refuses
    // as text that does not belong there.
    if (text_[at_] == '0') {
      ++at_;
    } else {
      while (Digit()) ++at_;
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digit()) Fail("a digit expected after '.'");
      while (Digit()) ++at_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digit()) Fail("a digit expected in the exponent");
      while (Digit()) ++at_;
    }
    double number = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
    if (error != std::errc() || end != text_.data() + at_ || !std::isfinite(number)) {
      // Back to the number's first character, so that the message points there and not behind it.
      at_ = start;
      Fail("a number out of range");
    }
    return number;
  }

  std::string String() {
    ++at_;  // the opening quote
    std::string text;
    for (;;) {
      if (at_ == text_.size()) Fail("the text ends within a string");
      const char c = text_[at_++];
      if (c == '"') return text;
      // Where char is signed, the bytes of UTF-8 characters are negative and would count as below
      // 0x20 without the cast.
      if (static_cast<unsigned char>(c) < 0x20) Fail("a control character within a string");
      if (c != '\\') {
        text += c;
        continue;
      }
      if (at_ == text_.size()) Fail("the text ends within a string");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          text += escaped;
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'n':
          text += '\n';
          break;
        case 'r':
          text += '\r';
          break;
        case 't':
          text += '\t';
          break;
        case 'u':
          Utf8(Hex4(), text);
          break;
        default:
          // Steps back so that the message points at the unknown letter.
          --at_;
          Fail("an unknown escape in a string");
      }
    }
  }

  unsigned Hex4() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      // At the end of the text Peek gives '\0', which is no digit, so an escape cut short fails
      // here as well.
      const char c = Peek();
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) Fail("four hexadecimal digits expected after \\u");
      code = code * 16 + static_cast<unsigned>(digit);
      ++at_;
    }
    return code;
  }

  void Utf8(unsigned code, std::string& text) {
    // A pair of surrogates is one character; a lone one stands as U+FFFD.
    if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
      at_ += 2;
      const unsigned low = Hex4();
      code = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)
                                           : 0xFFFD;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    // UTF-8: the first byte tells the length, and each further byte carries six bits. U+00E9
    // becomes 0xC3 0xA9.
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (code < 0x800) {
      text += static_cast<char>(0xC0 | code >> 6);
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      text += static_cast<char>(0xE0 | code >> 12);
      text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | code >> 18);
      text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      text += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Moves on only when the whole word matches, so a failed try leaves the position for the next
  // one. What follows is not looked at: the x of "truex" is refused by the caller.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // '\0' stands for the end of the text; it matches no character the parser asks for, which spares
  // the callers a check of the bounds.
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Digit() const { return Peek() >= '0' && Peek() <= '9'; }

  void Space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  [[noreturn]] void Fail(const std::string& what) const {
    // Counted from the start only when something fails, so that reading need not keep track of
    // lines. Columns count bytes, from 1.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    throw std::invalid_argument("line " + std::to_string(line) + ", column " +
                                std::to_string(column) + ": " + what);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

JsonValue ParseJson(std::string_view text) { return JsonParser(text).Document(); }

}  // namespace quorvel
