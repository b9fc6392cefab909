// The floor of loading a grid file: one bare read of the whole file into a
// buffer of its size, as fast as the system gives it.
// usage: read_floor FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const int file = ::open(argv[1], O_RDONLY);
  struct stat info {};
  if (file < 0 || ::fstat(file, &info) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::unique_ptr<char[]> buffer(new char[size + 1]);
  std::size_t total = 0;
  for (ssize_t n; (n = ::read(file, buffer.get() + total, size + 1 - total)) > 0;) {
    total += static_cast<std::size_t>(n);
  }
  std::printf("%zu bytes, last %d\n", total, total > 0 ? buffer[total - 1] : 0);
  return total == size ? 0 : 1;
}
