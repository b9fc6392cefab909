#include "os/file_replacement.h"

#include "os/file_system.h"

namespace quorvel {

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
