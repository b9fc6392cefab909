#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const;
  // Writes the bytes to a file in the folder and gives its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // The names in the folder, hidden ones included, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace quorvel::testing
