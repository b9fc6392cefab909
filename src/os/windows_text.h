#pragma once

#include <string>

namespace quorvel {

// Windows' wide names from the system's UTF-8 texts, and back.
std::wstring Widened(const std::string& text);
std::string Narrowed(const std::wstring& text);

}  // namespace quorvel
