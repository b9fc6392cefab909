/*
 * Tells whether bytes are UTF-8 and, where they are not, rewrites them from Windows-1252. AsUtf8
 * joins the two: a valid text comes back as the caller's own view with storage untouched, any
 * other is converted into storage. The result therefore lives only as long as the text or the
 * storage it views. The conversion has a character for every byte, so it refuses no input.
 */
#include "point_formats/code_page_text.h"

namespace quorvel {

namespace {

// Windows-1252's characters at 0x80 to 0x9F; the five codes it leaves
// undefined stand for themselves, as Windows reads them.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes reach up to 0xFFFF, enough here, as the table's highest code is 0x2122. For 0xB0 the
// two bytes are 0xC2 (0xC0 | 2) and 0xB0 (0x80 | 0x30).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    char32_t code = 0;
    // The lowest code that needs this length: 0xC0 0x80 would give 0, under 0x80, and is refused
    // as overlong.
    char32_t least = 0;
    if ((c & 0xE0) == 0xC0) {
      length = 2, code = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, code = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, code = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // Refuses a sequence cut short by the text's end, so the loop below stays within the text.
    if (size - i < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and codes beyond Unicode's are not UTF-8.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

std::string Utf8FromWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? HighControls[c - 0x80] : c);
  }
  return out;
}

std::string_view AsUtf8(std::string_view text, std::string& storage) {
  if (IsValidUtf8(text)) return text;
  storage = Utf8FromWindows1252(text);
  return storage;
}

}  // namespace quorvel
