#pragma once

#include <string>

namespace quorvel {

// True when both names lead to one existing file, however they are spelt:
// through a link, a "./" or another path (the same device and file number).
bool NameTheSameFile(const std::string& first, const std::string& second);

// True when the name leads to the file this process reads as its standard
// input (a shell's "< file").
bool NamesTheStandardInput(const std::string& name);

}  // namespace quorvel
