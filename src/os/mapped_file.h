#pragma once

#include <cstddef>

namespace quorvel {

// A regular file's bytes mapped into memory, read-only, for as long as this
// object lives (the handle may be closed meanwhile). Reading them takes no
// copy: the pages are the system's cache of the file. Where the system maps
// no files, or cannot map this one, the mapping is empty and the caller reads
// the file instead.
class MappedFile {
 public:
  MappedFile() = default;
  // The first size bytes of the open file, its pages brought in at once.
  static MappedFile Map(int handle, std::size_t size);
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  MappedFile(const char* data, std::size_t size) : data_(data), size_(size) {}
  // Gives the pages back to the system; each platform's own step.
  static void Unmap(const char* data, std::size_t size);
  void Release();

  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quorvel
