/*
 * Gives a test its own folder on disk, with helpers to fill it, list it and read files back byte
 * for byte. The constructor settles path_, on which the other members build, and the destructor
 * deletes the whole tree.
 */
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quorvel::testing {

TempFolder::TempFolder() {
  // A new folder of a random name, on every platform.
  std::random_device random;
  // create_directory returns false for a name already taken, so a clash just draws another name;
  // after 100 failures of whatever kind it throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "quorvel-test-" + std::to_string(random()) + std::to_string(random());
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) {
      path_ = path.generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = File(name);
  // Binary mode keeps "\r\n" and control bytes exactly as given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace quorvel::testing
