#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/file_replacement.h"
#include "os/file_system.h"

namespace quorvel {

namespace {

// The names a signal handler removes: the temporaries being written, and
// the lock files of names no file had. Fixed slots of plain bytes, so
// that the handler needs nothing but unlink.
struct PendingName {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
constexpr int PendingSlots = 8;
PendingName pendingNames[PendingSlots];

// The threads in a step that makes or renames a name and records it
// (SignalsHeld), and how deep this thread is in such steps. A signal held
// back on one thread is taken by another, and a fault (SIGBUS) comes on the
// thread that met it: the handler waits for the steps of the other threads
// to end, so that no name is made and left unrecorded as it removes them.
std::atomic<int> threadsMakingNames{0};
thread_local int namesStepDepth = 0;

void WaitForNamesMadeElsewhere() {
  if (namesStepDepth > 0) return;  // this thread's own step is cut short
  // At most about two seconds: a step takes a few system calls.
  for (int wait = 0; wait < 2000 && threadsMakingNames.load() > 0; ++wait) {
    const timespec millisecond{0, 1000000};
    ::nanosleep(&millisecond, nullptr);
  }
}

}  // namespace

void RemoveOnSignal(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (PendingName& slot : pendingNames) {
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true);
    return;
  }
}

void ForgetRemovalOnSignal(const std::string& path) {
  for (PendingName& slot : pendingNames) {
    if (slot.used.load() && path == slot.path) slot.used.store(false);
  }
}

void RemovePendingFiles() {
  WaitForNamesMadeElsewhere();
  for (PendingName& slot : pendingNames) {
    if (slot.used.load()) ::unlink(slot.path);
  }
}

namespace {

extern "C" void RemovePendingAndDie(int signal) {
  RemovePendingFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

SignalsHeld::SignalsHeld() {
  static_assert(sizeof previous_ >= sizeof(sigset_t));
  sigset_t held;
  sigemptyset(&held);
  for (int signal : CleanupSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(previous_));
  if (namesStepDepth++ == 0) threadsMakingNames.fetch_add(1);
}

SignalsHeld::~SignalsHeld() {
  if (--namesStepDepth == 0) threadsMakingNames.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previous_), nullptr);
}

const char* replacement_steps::Separators() { return "/"; }

std::string replacement_steps::ResolvedTarget(const std::string& name) {
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (resolved == nullptr) return name;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

unsigned long replacement_steps::ThisProcess() { return static_cast<unsigned long>(::getpid()); }

int replacement_steps::CreateTemporary(const std::string& temporary, int heldHandle, bool& exists,
                                       int& error) {
  struct stat held {};
  if (heldHandle >= 0 && ::fstat(heldHandle, &held) != 0) {
    exists = false;
    error = errno;
    return -1;
  }
  // Where a file is replaced, only its owner may read the temporary until it
  // has the file's own permissions.
  const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            heldHandle >= 0 ? 0600 : 0666);
  exists = handle < 0 && errno == EEXIST;
  if (handle < 0) {
    error = errno;
    return -1;
  }
  if (heldHandle >= 0) (void)::fchmod(handle, held.st_mode & 07777);
  return handle;
}

void replacement_steps::Hide(const std::string&) {}  // its leading "." hides it

void replacement_steps::WriteNote(int handle, std::string_view note) {
  (void)!::pwrite(handle, note.data(), note.size(), 0);
}

bool replacement_steps::RenamesOverAnOpenFile() { return true; }

std::vector<std::string> replacement_steps::NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* const listing = ::opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  ::closedir(listing);
  return names;
}

bool replacement_steps::ProcessIsGone(unsigned long process) {
  if (process == 0 || process > static_cast<unsigned long>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

void replacement_steps::PrepareTemporaryForItsName(const std::string&) {}

void PrepareSignalsForFileWriting() {
  std::signal(SIGXFSZ, SIG_IGN);
  for (int signal : CleanupSignals) {
    // A signal ignored by whoever started the process stays ignored.
    if (std::signal(signal, RemovePendingAndDie) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

}  // namespace quorvel
