#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Text as Windows tools write it. Files saved as "ANSI" hold Windows-1252
// bytes, which are seldom valid UTF-8 (a lone 0xB0 for °): a text that is
// not valid UTF-8 is read as Windows-1252.
bool IsValidUtf8(std::string_view text);
std::string Utf8FromWindows1252(std::string_view text);

// The text as UTF-8: itself when it is valid UTF-8, else its Windows-1252
// reading, kept in storage.
std::string_view AsUtf8(std::string_view text, std::string& storage);

}  // namespace quorvel
