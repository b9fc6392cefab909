/*
 * Passes a mapping from one owner to the next, emptying the source so that the pages are unmapped
 * once.
 */
#include "os/mapped_file.h"

#include <utility>

namespace quorvel {

void MappedFile::Release() {
  if (data_ != nullptr) Unmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

MappedFile::~MappedFile() { Release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Without this test, self-assignment would unmap the pages it should keep.
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace quorvel
