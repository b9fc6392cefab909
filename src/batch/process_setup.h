#pragma once

#include <string>
#include <vector>

namespace quorvel {

// The command's arguments as UTF-8 texts (on Windows from the wide command
// line, so that any file name passes).
std::vector<std::string> CommandArguments(int argc, char** argv);

// Sets the process up for the batch command: a reader of standard output that
// goes away shows as a write error, files being written are cleaned up on an
// interruption, and the heap keeps the stream road's large blocks; a
// Windows console shows the UTF-8 texts as they are.
void PrepareBatchProcess();

// True when standard error goes to a terminal, where progress can be shown.
bool StandardErrorIsTerminal();

}  // namespace quorvel
