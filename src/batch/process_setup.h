#pragma once

namespace quorvel {

// Sets the process up for the batch command: a reader of standard output that
// goes away shows as a write error, files being written are cleaned up on an
// interruption, and the heap keeps the stream road's large blocks.
void PrepareBatchProcess();

// True when standard error goes to a terminal, where progress can be shown.
bool StandardErrorIsTerminal();

}  // namespace quorvel
