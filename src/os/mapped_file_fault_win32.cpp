#include "os/mapped_file_fault.h"

namespace quorvel {

// The Windows build maps no files (mapped_file_win32.cpp): none can fault.
void EndProcessOnMappedFileFault(const std::string&) {}
void RecordMappedPages(const char*, std::size_t) {}
void ForgetMappedPages(const char*) {}

}  // namespace quorvel
