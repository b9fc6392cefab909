#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A JSON value (RFC 8259) as an overlay's GeoJSON needs it. An array of
// numbers only, as a position is, keeps them in numbers, not as values of
// their own, so that a file of many positions stays a few times its size.
struct JsonValue {
  enum class Type { Null, Boolean, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string text;               // of a string
  std::vector<double> numbers;    // of an array of numbers only
  std::vector<JsonValue> items;   // of any other array; an object's values
  std::vector<std::string> keys;  // an object's names, one an item

  // An object's member of that name (the last, when it is repeated); null
  // for none or for a value that is not an object.
  const JsonValue* Member(std::string_view key) const;
  // The count of an array's elements, whichever way they are kept.
  std::size_t Size() const { return numbers.empty() ? items.size() : numbers.size(); }
};

// Arrays and objects within each other deeper than this are refused: a
// hostile file cannot run the reader out of stack.
inline constexpr int DeepestJson = 64;

// The value a JSON text holds. Raises std::invalid_argument telling where
// (line and column) and what is wrong, in words.
JsonValue ParseJson(std::string_view text);

}  // namespace quorvel
