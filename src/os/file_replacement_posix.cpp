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

#include "os/file_replacement.h"
#include "os/file_system.h"

namespace quorvel {

namespace {

// The names a signal handler removes: the temporaries being written, and
// targets created only to hold their name. Fixed slots of plain bytes, so
// that the handler needs nothing but unlink.
struct PendingName {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
constexpr int PendingSlots = 8;
PendingName pendingNames[PendingSlots];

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

namespace {

extern "C" void RemovePendingAndDie(int signal) {
  for (PendingName& slot : pendingNames) {
    if (slot.used.load()) ::unlink(slot.path);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The target's real name, so that a link to the file stays a link and the
// file it points to is the one replaced.
std::string ResolvedTarget(const std::string& name) {
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (resolved == nullptr) return name;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

SignalsHeld::SignalsHeld() {
  static_assert(sizeof previous_ >= sizeof(sigset_t));
  sigset_t held;
  sigemptyset(&held);
  for (int signal : CleanupSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(previous_));
}

SignalsHeld::~SignalsHeld() {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previous_), nullptr);
}

int BeginReplacement(const std::string& name, int heldHandle, bool createdNow,
                     FileReplacement& replacement, int& error) {
  struct stat held {};
  if (::fstat(heldHandle, &held) != 0) {
    error = errno;
    return -1;
  }
  replacement.target = ResolvedTarget(name);
  replacement.targetCreated = createdNow;

  // A hidden name beside the target; the target's own name is cut so that
  // the whole stays within the system's limit for one name.
  RemoveLeftoverTemporaries(FolderOf(replacement.target), '/', BaseOf(replacement.target));
  const std::string prefix =
      FolderOf(replacement.target) + "/." + BaseOf(replacement.target).substr(0, 200) + ".";
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    replacement.temporary =
        prefix + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".part";
    const int handle =
        ::open(replacement.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0 && errno == EEXIST) continue;
    if (handle < 0) {
      error = errno;
      return -1;
    }
    RemoveOnSignal(replacement.temporary);
    if (createdNow) {
      // Recorded under the name the open made, which may be a link's.
      ForgetRemovalOnSignal(name);
      RemoveOnSignal(replacement.target);
    }
    // The new file gets the old one's permissions (a file created for this
    // write has those every new file gets).
    (void)::fchmod(handle, held.st_mode & 07777);
    return handle;
  }
  error = EEXIST;
  return -1;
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
