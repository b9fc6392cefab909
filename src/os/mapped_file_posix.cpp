#include <sys/mman.h>

#include "os/mapped_file.h"
#include "os/mapped_file_fault.h"

namespace quorvel {

MappedFile MappedFile::Map(int handle, std::size_t size) {
  if (handle < 0 || size == 0) return {};
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, handle, 0);
  if (data == MAP_FAILED) return {};  // no address space to be had: the file is read instead
  RecordMappedPages(static_cast<const char*>(data), size);
  return {static_cast<const char*>(data), size};
}

void MappedFile::Unmap(const char* data, std::size_t size) {
  ForgetMappedPages(data);
  ::munmap(const_cast<char*>(data), size);
}

}  // namespace quorvel
