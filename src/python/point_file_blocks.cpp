#include "python/point_file_blocks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvel {

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 20;

[[noreturn]] void RaiseFromErrno(int code, const std::string& path) {
  errno = code;
  PyErr_SetFromErrnoWithFilename(code == ENOENT ? PyExc_FileNotFoundError : PyExc_OSError,
                                 path.c_str());
  throw py::error_already_set();
}

}  // namespace

PointFileBlocks::PointFileBlocks(const std::string& path) : path_(path) {
  for (;;) {
    int code = 0;
    {
      const py::gil_scoped_release released;  // opening a pipe waits for its writer
      descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      code = errno;
    }
    if (descriptor_ >= 0) return;
    // Ctrl-C while a pipe's writer is awaited cuts the wait short.
    if (code != EINTR) RaiseFromErrno(code, path);
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
}

PointFileBlocks::~PointFileBlocks() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool PointFileBlocks::ReadMore(std::string& pending) {
  const std::size_t old = pending.size();
  pending.resize(old + BlockSize);
  ssize_t count = 0;
  for (;;) {
    int code = 0;
    {
      const py::gil_scoped_release released;
      count = ::read(descriptor_, pending.data() + old, BlockSize);
      code = errno;
    }
    // Ctrl-C is looked for after every block, and after a read it cut short.
    if (PyErr_CheckSignals() != 0) {
      pending.resize(old);
      throw py::error_already_set();
    }
    if (count >= 0) break;
    if (code != EINTR) {
      pending.resize(old);
      RaiseFromErrno(code, path_);
    }
  }
  pending.resize(old + static_cast<std::size_t>(count));
  if (!started_ && (pending.size() >= 3 || count == 0)) {
    started_ = true;
    if (pending.compare(0, 3, "\xEF\xBB\xBF") == 0) pending.erase(0, 3);
  }
  return count > 0;
}

}  // namespace quorvel
