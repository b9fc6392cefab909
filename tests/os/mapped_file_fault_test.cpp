#include "os/mapped_file_fault.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "os/file_replacement.h"
#include "os/mapped_file.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

// Runs body in a child process with standard error going to errPath, so
// that what the fault's handler does stays there; gives its wait status.
template <typename Body>
int InChild(const std::string& errPath, Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0};  // a process ended by the fault leaves no core file
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A mapped file cut short under a thread that reads it: the process ends
// with the message and status 1, the files being written removed. A fault in
// pages mapped otherwise, or the signal sent by a process, still ends it by
// the signal, with nothing said and nothing removed.
TEST(MappedFileFault, AFileCutShortEndsTheProcessWithTheMessage) {
  constexpr std::size_t Size = 1 << 20;
  TempFolder folder;
  const std::string err = folder.File("err.txt");
  enum class Fault { InAMappedFile, InOtherPages, Sent };
  for (const Fault fault : {Fault::InAMappedFile, Fault::InOtherPages, Fault::Sent}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const std::string mapped = folder.Write("grid.gtx", std::string(Size, 'g'));
    const std::string pending = folder.Write(".result.txt.1-0.part", "half");
    const int status = InChild(err, [&] {
      const int handle = ::open(mapped.c_str(), O_RDONLY);
      const MappedFile file = MappedFile::Map(handle, Size);
      const char* pages = file.Data();
      if (fault == Fault::InOtherPages) {
        pages = static_cast<const char*>(::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, handle, 0));
      }
      if (pages == nullptr || pages == MAP_FAILED) ::_exit(3);
      EndProcessOnMappedFileFault("error: grid file G changed while it was read\n");
      {
        const SignalsHeld held;
        RemoveOnSignal(pending);
      }
      if (fault == Fault::Sent) ::kill(::getpid(), SIGBUS);
      if (::truncate(mapped.c_str(), 0) != 0) ::_exit(4);
      volatile char last = 0;
      std::thread reader([&] { last = pages[Size - 1]; });
      reader.join();
      ::_exit(5);  // read past the end, which must not be
    });
    if (fault == Fault::InAMappedFile) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_EQ(ReadWholeFile(err), "error: grid file G changed while it was read\n");
      EXPECT_NE(::access(pending.c_str(), F_OK), 0);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) << status;
      EXPECT_EQ(ReadWholeFile(err), "");
      EXPECT_EQ(::access(pending.c_str(), F_OK), 0);
    }
  }
}

}  // namespace
}  // namespace quorvel
