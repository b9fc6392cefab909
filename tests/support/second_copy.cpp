/*
 * Forks a child that opens the path for writing and reports over one pipe whether it succeeded,
 * then blocks on a second pipe until the destructor sends a byte. The constructor waits for that
 * report, so Holds() is settled once it returns.
 */
#include "support/second_copy.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

namespace quorvel::testing {

SecondCopy::SecondCopy(const std::string& path) {
  int ready[2];
  if (::pipe(ready) != 0 || ::pipe(release_) != 0) std::abort();
  child_ = ::fork();
  if (child_ == 0) {
    TextChannel channel;
    AssignName(channel, path);
    OpenWrite(channel);
    WriteText(channel, "held");
    const char status = PendingIoCode() == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &status, 1);
    // Leaving through _exit runs no destructors, so the channel is never closed.
    char done;
    (void)!::read(release_[0], &done, 1);
    ::_exit(0);
  }
  char status = 0;
  holds_ = ::read(ready[0], &status, 1) == 1 && status == 'y';
  ::close(ready[0]);
  ::close(ready[1]);
}

SecondCopy::~SecondCopy() {
  (void)!::write(release_[1], "x", 1);
  ::waitpid(child_, nullptr, 0);
  ::close(release_[0]);
  ::close(release_[1]);
}

}  // namespace quorvel::testing
