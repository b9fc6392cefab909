// The parse floor: a bare std::from_chars loop over every token of a text
// file (blanks and line ends between them; tokens that are no number, such
// as point names, are passed over). No layout, no lookup, no output: the
// least any tool must do to read the same text.
// usage: parse_floor FILE
#include <charconv>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::string text;
  char block[1 << 16];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
  std::fclose(file);
  const char* p = text.data();
  const char* const end = p + text.size();
  long numbers = 0;
  double sum = 0;
  while (p < end) {
    while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
    const char* token = p;
    while (p < end && static_cast<unsigned char>(*p) > ' ') ++p;
    float value;
    if (token < p && std::from_chars(token, p, value).ptr == p) {
      ++numbers;
      sum += value;
    }
  }
  std::printf("%ld numbers, sum %.6g\n", numbers, sum);
  return 0;
}
