#include "os/file_replacement.h"

#include "os/file_system.h"

namespace quorvel {

void RemoveLeftoverTemporaries(const std::string& folder, char separator, const std::string& base) {
  // Temporaries are named "." + base + "." + process + "-" + count + ".part".
  const std::string start = "." + base.substr(0, 200) + ".";
  const std::string end = ".part";
  for (const std::string& name : replacement_steps::NamesInFolder(folder)) {
    if (name.size() <= start.size() + end.size() || !name.starts_with(start) ||
        !name.ends_with(end)) {
      continue;
    }
    const std::string middle = name.substr(start.size(), name.size() - start.size() - end.size());
    const std::size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos ||
        middle.find_first_not_of("0123456789-") != std::string::npos || dash > 10) {
      continue;
    }
    unsigned long long process = 0;
    for (std::size_t i = 0; i < dash; ++i) process = process * 10 + (middle[i] - '0');
    if (process <= 0xFFFFFFFFu && replacement_steps::ProcessIsGone(process)) {
      file_system::Remove(folder + separator + name);
    }
  }
}

int CommitReplacement(int handle, int heldHandle, FileReplacement& replacement) {
  const SignalsHeld held;
  int error = 0;
  file_system::Sync(handle, error);
  const int closeError = file_system::Close(handle);
  if (error == 0) error = closeError;
  const bool heldThroughRename = replacement_steps::RenamesOverAnOpenFile();
  if (!heldThroughRename && heldHandle >= 0) file_system::Close(heldHandle);
  if (error == 0) {
    replacement_steps::PrepareTemporaryForItsName(replacement.temporary);
    file_system::Rename(replacement.temporary, replacement.target, error);
  }
  if (heldThroughRename && heldHandle >= 0) file_system::Close(heldHandle);
  if (error != 0) {
    DropReplacement(-1, replacement);
    return error;
  }
  ForgetRemovalOnSignal(replacement.temporary);
  ForgetRemovalOnSignal(replacement.target);
  replacement = FileReplacement();
  return 0;
}

void DropReplacement(int handle, FileReplacement& replacement) {
  const SignalsHeld held;
  if (handle >= 0) file_system::Close(handle);
  file_system::Remove(replacement.temporary);
  ForgetRemovalOnSignal(replacement.temporary);
  if (replacement.targetCreated) {
    file_system::Remove(replacement.target);
    ForgetRemovalOnSignal(replacement.target);
  }
  replacement = FileReplacement();
}

}  // namespace quorvel
