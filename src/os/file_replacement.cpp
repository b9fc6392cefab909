#include "os/file_replacement.h"

#include <atomic>
#include <cstdio>
#include <string_view>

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

std::string LockFileName(const std::string& folder, char separator, const std::string& base) {
  // Cut as the temporaries' names are, to stay within the limit for a name.
  return folder + separator + "." + base.substr(0, 200) + ".lock";
}

namespace {

// Lets the name's lock go: its file goes first, while it is still held, so
// that the next writer finds either this lock held or no lock file.
void ReleaseNameLock(FileReplacement& replacement) {
  if (replacement.lockHandle < 0) return;
  file_system::Remove(replacement.lock);
  ForgetRemovalOnSignal(replacement.lock);
  file_system::Close(replacement.lockHandle);
  replacement.lock.clear();
  replacement.lockHandle = -1;
}

// Takes the lock of a name that no file has yet: a lock file beside it, held
// open with the sharing lock a writer takes. The system lets go of that lock
// when its process ends however it ends, so a lock file that a killed run
// left behind is simply taken over. It holds the writer's process number, for
// whoever looks.
ReplacementStart TakeNameLock(FileReplacement& replacement, const std::string& lock, int& error) {
  // Each round fails only where the lock file went or changed between its
  // open and its lock: its writer ended meanwhile.
  for (int round = 0; round < 3; ++round) {
    bool exists = false;
    int handle = file_system::CreateForWriting(lock, exists, error);
    if (handle < 0 && !exists) return ReplacementStart::NameRefused;
    if (handle < 0) handle = file_system::OpenForWriting(lock, error);
    if (handle < 0) continue;
    if (!file_system::TakeSharingLock(handle, true)) {
      file_system::Close(handle);
      return ReplacementStart::NameInUse;
    }
    if (!file_system::StillNamed(handle, lock)) {
      file_system::Close(handle);
      continue;
    }
    // Right-aligned in a fixed width, so that it covers a number left before.
    char process[16];
    const int length =
        std::snprintf(process, sizeof process, "%10lu\n", replacement_steps::ThisProcess());
    replacement_steps::WriteNote(handle,
                                 std::string_view(process, static_cast<std::size_t>(length)));
    replacement_steps::Hide(lock);
    RemoveOnSignal(lock);
    replacement.lock = lock;
    replacement.lockHandle = handle;
    return ReplacementStart::Started;
  }
  return ReplacementStart::NameInUse;
}

}  // namespace

ReplacementStart BeginReplacement(const std::string& name, int heldHandle,
                                  FileReplacement& replacement, int& handle, int& error) {
  handle = -1;
  replacement.target = replacement_steps::ResolvedTarget(name);
  const char* separators = replacement_steps::Separators();
  const std::size_t cut = replacement.target.find_last_of(separators);
  const std::string folder = cut == std::string::npos ? std::string(".")
                             : cut == 0               ? replacement.target.substr(0, 1)
                                                      : replacement.target.substr(0, cut);
  const std::string base =
      cut == std::string::npos ? replacement.target : replacement.target.substr(cut + 1);
  RemoveLeftoverTemporaries(folder, separators[0], base);

  if (heldHandle < 0) {
    const ReplacementStart locked =
        TakeNameLock(replacement, LockFileName(folder, separators[0], base), error);
    if (locked != ReplacementStart::Started) return locked;
    // A file that took the name since it was found free is another writer's,
    // which has just finished.
    if (!file_system::NameIsFree(replacement.target)) {
      ReleaseNameLock(replacement);
      return ReplacementStart::NameInUse;
    }
  }

  // A hidden name beside the target; the target's own name is cut so that
  // the whole stays within the system's limit for one name.
  const std::string prefix = folder + separators[0] + "." + base.substr(0, 200) + ".";
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    replacement.temporary = prefix + std::to_string(replacement_steps::ThisProcess()) + "-" +
                            std::to_string(counter.fetch_add(1)) + ".part";
    bool exists = false;
    handle = replacement_steps::CreateTemporary(replacement.temporary, heldHandle, exists, error);
    if (handle < 0 && exists) continue;
    if (handle < 0) break;
    replacement_steps::Hide(replacement.temporary);
    RemoveOnSignal(replacement.temporary);
    return ReplacementStart::Started;
  }
  replacement.temporary.clear();
  ReleaseNameLock(replacement);
  return ReplacementStart::NoTemporary;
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
  ReleaseNameLock(replacement);
  replacement = FileReplacement();
  return 0;
}

void DropReplacement(int handle, FileReplacement& replacement) {
  const SignalsHeld held;
  if (handle >= 0) file_system::Close(handle);
  file_system::Remove(replacement.temporary);
  ForgetRemovalOnSignal(replacement.temporary);
  ReleaseNameLock(replacement);
  replacement = FileReplacement();
}

}  // namespace quorvel
