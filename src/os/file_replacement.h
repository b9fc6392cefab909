#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A file written anew without risk to the one it replaces: the new bytes go
// to a temporary file in the same folder, which takes the file's name only
// once it is complete. Until then the old file stays whole, and a failure,
// an interruption or a full disk leaves it as it was, with no temporary
// behind. A name that no file had before stays free until then too, so that
// nothing under it is ever taken for a finished file.
struct FileReplacement {
  std::string target;     // the name the new content takes, links resolved
  std::string temporary;  // where it is written until then
  // Where no file had the name: the lock file beside it that keeps other
  // writers of the name off until this write ends (they would otherwise
  // hold the file itself), and its handle. Empty and -1 otherwise.
  std::string lock;
  int lockHandle = -1;
};

// How BeginReplacement went.
enum class ReplacementStart {
  Started,
  // Another write, of this process or another, holds the lock of the name.
  NameInUse,
  // The lock file could not be made beside the name: the name itself could
  // not have been (a missing folder, one that takes no new file).
  NameRefused,
  // No temporary could be made beside the file.
  NoTemporary,
};

// Starts a replacement of the file name (as the user gave it). heldHandle:
// the file's own handle, which the caller holds open (and so locked) until
// the commit; -1 where no file has the name, which is then locked by a lock
// file beside it. Gives the handle of the temporary in handle, or -1 with
// error set to the system's error number where the start failed. Call with
// the signals held.
ReplacementStart BeginReplacement(const std::string& name, int heldHandle,
                                  FileReplacement& replacement, int& handle, int& error);

// Makes the temporary, written through handle, durable and gives it the
// target's name; closes handle and heldHandle (the target's own, -1 for
// none), each platform at the point its renaming allows, and lets the name's
// lock go. Gives 0, or the system error of the step that failed, in which
// case the replacement has been dropped.
int CommitReplacement(int handle, int heldHandle, FileReplacement& replacement);

// Removes the temporary and lets the name's lock go. Closes handle unless it
// is -1.
void DropReplacement(int handle, FileReplacement& replacement);

// Holds back the signals that remove temporaries, on the calling thread, while
// it exists: a name is created and recorded for removal, or renamed and
// forgotten, as one step that such a signal never splits (a handler that runs
// on another thread meanwhile waits for the step to end).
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

// Removes every file registered above, now: for a handler that ends the
// process on a fault of its own. Safe in a signal handler (POSIX).
void RemovePendingFiles();

// Signals that would end the process now remove the temporaries first, and a
// file-size limit makes a write fail (as a full disk does) instead of ending
// the process. Every program that writes files calls this once at start.
void PrepareSignalsForFileWriting();

// The steps of a replacement that differ between platforms, which Commit
// takes in its one order.
namespace replacement_steps {
// The folder separators of a path, the first one the one to join with.
const char* Separators();
// The target's real name, so that a link to the file stays a link and the
// file it leads to is the one replaced.
std::string ResolvedTarget(const std::string& name);
unsigned long ThisProcess();
// Creates the temporary (fails with exists set when the name is taken): with
// the permissions of the file held as heldHandle, or where there is none,
// those every new file gets.
int CreateTemporary(const std::string& temporary, int heldHandle, bool& exists, int& error);
// Whether a file may be renamed over while it is still open: then the
// target stays held, and so locked, until its new content has its name.
bool RenamesOverAnOpenFile();
// Readies the finished temporary to become the file.
void PrepareTemporaryForItsName(const std::string& temporary);
// Hides a file this write made beside the target (a temporary, a lock),
// where a leading "." does not.
void Hide(const std::string& path);
// Writes a note that nothing depends on (the process number in a lock file),
// past the write faults that tests inject: a note not written changes
// nothing.
void WriteNote(int handle, std::string_view note);
// The names of the entries of a folder; none when it cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);
// True when no process of this number runs any more.
bool ProcessIsGone(unsigned long process);
}  // namespace replacement_steps

// Removes the temporaries that writes of the file named base in folder left
// behind when their process was killed (the temporary of a live process is
// left alone). separator: the one that joins folder and name.
void RemoveLeftoverTemporaries(const std::string& folder, char separator, const std::string& base);

// The name of the lock file beside the file named base in folder. The lock
// file of a killed run is taken over by the next writer of the name, which
// removes it when its own write ends.
std::string LockFileName(const std::string& folder, char separator, const std::string& base);

}  // namespace quorvel
