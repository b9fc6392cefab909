#pragma once

#include <string>
#include <vector>

namespace quorvel {

// A file written anew without risk to the one it replaces: the new bytes go
// to a temporary file in the same folder, which takes the file's name only
// once it is complete. Until then the old file stays whole, and a failure,
// an interruption or a full disk leaves it as it was, with no temporary
// behind.
struct FileReplacement {
  std::string target;     // the name the new content takes, links resolved
  std::string temporary;  // where it is written until then
  // The target did not exist before this write: it was created empty to
  // hold the name, and goes again when the write is dropped.
  bool targetCreated = false;
};

// Starts a replacement of the file held open by heldHandle (name as the
// user gave it; createdNow when this write created it). Gives the handle of
// the temporary, or -1 with error set to the system's error number when none
// can be made.
int BeginReplacement(const std::string& name, int heldHandle, bool createdNow,
                     FileReplacement& replacement, int& error);

// Makes the temporary, written through handle, durable and gives it the
// target's name; closes handle and heldHandle (the target's own, -1 for
// none), each platform at the point its renaming allows. Gives 0, or the
// system error of the step that failed, in which case the replacement has
// been dropped.
int CommitReplacement(int handle, int heldHandle, FileReplacement& replacement);

// Removes the temporary, and the target too when this write created it.
// Closes handle unless it is -1.
void DropReplacement(int handle, FileReplacement& replacement);

// Holds back the signals that remove temporaries, on the calling thread, while
// it exists: a name is created and recorded for removal, or renamed and
// forgotten, as one step that such a signal never splits.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  unsigned long long previous_[16];  // the thread's signal mask before (POSIX)
};

// Registers a file this write created, to be removed by the signals above
// until the write ends. Call with the signals held.
void RemoveOnSignal(const std::string& path);
void ForgetRemovalOnSignal(const std::string& path);

// Signals that would end the process now remove the temporaries first, and a
// file-size limit makes a write fail (as a full disk does) instead of ending
// the process. Every program that writes files calls this once at start.
void PrepareSignalsForFileWriting();

// The steps of a replacement that differ between platforms, which Commit
// takes in its one order.
namespace replacement_steps {
// Whether a file may be renamed over while it is still open: then the
// target stays held, and so locked, until its new content has its name.
bool RenamesOverAnOpenFile();
// Readies the finished temporary to become the file.
void PrepareTemporaryForItsName(const std::string& temporary);
// The names of the entries of a folder; none when it cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);
// True when no process of this number runs any more.
bool ProcessIsGone(unsigned long process);
}  // namespace replacement_steps

// Removes the temporaries that writes of the file named base in folder left
// behind when their process was killed (the temporary of a live process is
// left alone). separator: the one that joins folder and name.
void RemoveLeftoverTemporaries(const std::string& folder, char separator, const std::string& base);

}  // namespace quorvel
