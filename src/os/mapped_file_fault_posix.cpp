#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "os/file_replacement.h"
#include "os/mapped_file_fault.h"

namespace quorvel {

namespace {

// Fixed slots of plain values, so that the handler reads them without a lock
// or an allocation.
struct MappedPages {
  std::atomic<const char*> data{nullptr};
  std::atomic<std::size_t> size{0};
};
constexpr int MappedSlots = 16;
MappedPages mappedPages[MappedSlots];

constexpr std::size_t MessageRoom = 8192;
char message[MessageRoom];
std::atomic<std::size_t> messageLength{0};

bool InMappedPages(const char* address) {
  for (const MappedPages& slot : mappedPages) {
    const char* const data = slot.data.load();
    if (data != nullptr && address >= data && address < data + slot.size.load()) return true;
  }
  return false;
}

extern "C" void EndOnMappedFileFault(int signal, siginfo_t* info, void*) {
  const std::size_t length = messageLength.load();
  const bool fault = info->si_code > 0;  // not sent by a process
  if (!fault || length == 0 || !InMappedPages(static_cast<const char*>(info->si_addr))) {
    // Not a file cut short: the signal ends the process as it would have, a
    // fault when its instruction runs again, a signal sent when raised again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    if (!fault) raise(signal);
    return;
  }
  RemovePendingFiles();
  for (std::size_t done = 0; done < length;) {
    const ssize_t n = ::write(STDERR_FILENO, message + done, length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::_exit(1);
}

}  // namespace

// Mappings are recorded and forgotten under a lock; the handler reads the
// slots without one, a slot's size always before its data is set.
namespace {

std::mutex& SlotsLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void RecordMappedPages(const char* data, std::size_t size) {
  const std::lock_guard<std::mutex> held(SlotsLock());
  for (MappedPages& slot : mappedPages) {
    if (slot.data.load() != nullptr) continue;
    slot.size.store(size);
    slot.data.store(data);
    return;
  }
  // More mappings than slots: a fault in this one ends the process as any
  // other fault does.
}

void ForgetMappedPages(const char* data) {
  const std::lock_guard<std::mutex> held(SlotsLock());
  for (MappedPages& slot : mappedPages) {
    if (slot.data.load() == data) slot.data.store(nullptr);
  }
}

void EndProcessOnMappedFileFault(const std::string& text) {
  messageLength.store(0);
  const std::size_t length = text.size() < MessageRoom ? text.size() : MessageRoom;
  std::memcpy(message, text.data(), length);
  messageLength.store(length);
  struct sigaction action {};
  action.sa_sigaction = EndOnMappedFileFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

}  // namespace quorvel
