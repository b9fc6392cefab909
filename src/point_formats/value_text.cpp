#include "point_formats/value_text.h"

#include <charconv>
#include <string_view>

namespace quorvel {

void AppendFixed(std::string& out, double value, int decimals) {
  char text[400];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) {
    out += "NaN";
    return;
  }
  const char* first = text;
  // "-0.0000": a small negative value shown as zero has no sign.
  if (*first == '-' &&
      std::string_view(first + 1, end).find_first_of("123456789") == std::string_view::npos) {
    ++first;
  }
  out.append(first, static_cast<std::size_t>(end - first));
}

void AppendShortest(std::string& out, double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, static_cast<std::size_t>((error == std::errc() ? end : text) - text));
}

}  // namespace quorvel
