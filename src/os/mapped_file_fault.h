#pragma once

#include <cstddef>
#include <string>

namespace quorvel {

// A file mapped into memory that another program cuts short while it is
// read: its pages past the new end can no longer be read, and the system
// stops the thread that touches one (SIGBUS on POSIX) instead of giving it an
// error to raise.
//
// From this call on, such a fault in the pages of a MappedFile ends the
// process at once, from whichever thread met it: the files being written are
// dropped as an interruption drops them (an old result stays whole), the
// message goes to standard error as it is, and the exit status is 1. A fault
// anywhere else ends the process as it would have. A later call replaces the
// message.
void EndProcessOnMappedFileFault(const std::string& message);

// The pages each MappedFile holds, as their faults are told apart from any
// other (MappedFile's own steps).
void RecordMappedPages(const char* data, std::size_t size);
void ForgetMappedPages(const char* data);

}  // namespace quorvel
