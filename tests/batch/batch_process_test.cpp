// The batch command as a whole process: standard streams, pipes and FIFOs,
// signals and limits of the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/grid_files.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

const std::string Program = QUORVEL_BATCH_PROGRAM;

// A grid of 150 x 150 values, some 250 KB: far more than one read block.
std::string LargeGrid() {
  std::string grid = "50 51.49 10 11.49 0.01 0.01\r\n";
  char value[32];
  for (int i = 0; i < 150 * 150; ++i) {
    std::snprintf(value, sizeof value, "%.4f%s", (i * 7919 % 100003) / 97.0,
                  i % 150 == 149 ? "\r\n" : " ");
    grid += value;
  }
  return grid;
}

// count points spread over the grid, with names of nameLength characters.
std::string SpreadPoints(int count, int nameLength) {
  std::string points;
  char line[64];
  for (int k = 0; k < count; ++k) {
    std::snprintf(line, sizeof line, " %.5f %.5f %d\r\n", 50 + (k % 149) * 0.01 + 0.003,
                  10 + (k % 139) * 0.0107, k);
    std::string name = "P" + std::to_string(k);
    name.resize(std::max<std::size_t>(name.size(), nameLength), 'x');
    points += name + line;
  }
  return points;
}

// Runs the script under bash; gives its exit status, or 128 + the signal.
int Shell(const std::string& script) {
  const int status = std::system(("bash -c '" + script + "'").c_str());
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

class BatchProcessTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string grid = folder.Write("grid.txt", LargeGrid());
  std::string points = folder.Write("points.txt", SpreadPoints(500, 4));
  std::string out = folder.File("out.txt");
  std::string err = folder.File("err.txt");
};

// A grid read from a pipe, /dev/stdin or a FIFO gives exactly what the file
// gives, and the FIFO never hangs.
TEST_F(BatchProcessTest, GridsAndPointsFromPipesGiveWhatTheFilesGive) {
  ASSERT_EQ(Shell(Program + " " + grid + " " + points + " - >" + out + " 2>" + err), 0);
  const std::string expected = ReadWholeFile(out);
  const std::string expectedErr = ReadWholeFile(err);
  ASSERT_GT(expected.size(), 20000u);
  const std::string fifo = folder.File("grid.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string roads[] = {
      "cat " + grid + " | " + Program + " - " + points + " -",
      "cat " + grid + " | " + Program + " /dev/stdin " + points + " -",
      Program + " - " + points + " - <" + grid,
      "(cat " + grid + " >" + fifo + " &); " + Program + " " + fifo + " " + points + " -",
      "cat " + points + " | " + Program + " " + grid + " - -",
  };
  for (const std::string& road : roads) {
    SCOPED_TRACE(road);
    EXPECT_EQ(Shell("timeout 60 " + std::string("bash -c \"") + road + "\" >" + out + " 2>" + err),
              0);
    EXPECT_EQ(ReadWholeFile(out), expected);
    EXPECT_EQ(ReadWholeFile(err), expectedErr);
  }
}

// A result beyond the file-size limit is an input/output failure, as a full
// disk is: named, with exit status 1, and the old result stays whole.
TEST_F(BatchProcessTest, AFileSizeLimitFailsTheRunAndKeepsTheOldResult) {
  const std::string result = folder.Write("result.txt", "the old result\r\n");
  EXPECT_EQ(Shell("ulimit -f 4; exec " + Program + " " + grid + " " + points + " " + result + " >" +
                  out + " 2>" + err),
            1);
  EXPECT_EQ(ReadWholeFile(err),
            "error: result file " + result + ": I/O error 112 (File too large)\n");
  EXPECT_EQ(ReadWholeFile(result), "the old result\r\n");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"err.txt", "grid.txt", "out.txt",
                                                      "points.txt", "result.txt"}));
}

// A run stopped in the middle of writing a large result, on both roads.
// Ctrl-C: the process ends by the signal, the old result is whole and no
// temporary is left. Killed outright (nothing can clean up): no file appears
// under the result's name, and the next run writes it and removes what the
// killed one left.
TEST_F(BatchProcessTest, AnInterruptedRunKeepsTheOldResult) {
  const std::string many = folder.Write("many.txt", SpreadPoints(100000, 200));
  // The stream road reads its points from a FIFO that this test holds open
  // with a part of them written: the run is still writing when interrupted,
  // however fast the machine or slow the test's own turn.
  const std::string fifo = folder.File("points.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string result = folder.File("result.txt");
  const std::vector<std::string> names = {"grid.txt", "many.txt", "points.fifo", "points.txt",
                                          "result.txt"};
  const struct {
    const char* road;  // the table road, the stream road
    int signal;
    bool resultExists;
  } cases[] = {{"--quiet", SIGINT, true},
               {"--stream", SIGINT, true},
               {"--quiet", SIGKILL, false},
               {"--stream", SIGKILL, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.road) + ", signal " + std::to_string(c.signal));
    const bool stream = std::string(c.road) == "--stream";
    // The table road is held by nothing: on a busy machine it may finish
    // between the test's look at the folder and the signal. Such a try
    // tests nothing and is made again.
    int status = 0;
    bool writing = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (c.resultExists) folder.Write("result.txt", "the old result\r\n");
      if (!c.resultExists) ::unlink(result.c_str());
      const pid_t child = ::fork();
      if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execl(Program.c_str(), Program.c_str(), c.road, "--quiet", grid.c_str(),
                (stream ? fifo : many).c_str(), result.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ASSERT_GT(child, 0);
      std::FILE* feed = nullptr;
      if (stream) {
        feed = std::fopen(fifo.c_str(), "w");
        ASSERT_NE(feed, nullptr);
        const std::string part = SpreadPoints(1000, 8);
        std::fwrite(part.data(), 1, part.size(), feed);
        std::fflush(feed);
      }
      // Wait until the temporary result is being written, then stop the run.
      writing = false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!writing && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : folder.Names()) {
          writing |= name.starts_with(".result.txt.") && name.ends_with(".part");
        }
        if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ::kill(child, c.signal);
      ::waitpid(child, &status, 0);
      if (feed != nullptr) std::fclose(feed);
      if (!stream && WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;  // it had finished
      break;
    }
    ASSERT_TRUE(writing);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    if (c.resultExists) {
      EXPECT_EQ(ReadWholeFile(result), "the old result\r\n");
      EXPECT_EQ(folder.Names(), names);
    } else {
      EXPECT_NE(::access(result.c_str(), F_OK), 0);
      ASSERT_EQ(Shell(Program + " " + grid + " " + points + " " + result + " >" + out), 0);
      EXPECT_NE(ReadWholeFile(result), "");
      ::unlink(out.c_str());
      EXPECT_EQ(folder.Names(), names);
    }
  }
}

// A GTX grid is looked up where it lies, in memory the system maps to the
// file. Cut short by another program during the run, on both roads: the run
// ends with its own words and exit status 1, never a crash, the old result
// whole and nothing left beside it.
TEST_F(BatchProcessTest, AGridCutShortDuringTheRunEndsItWithAnError) {
  const std::string gtx = folder.File("big.gtx");
  // 1000 x 1000 values, 4 MB, over the points' area.
  const std::vector<float> values(1000 * 1000, 1.5f);
  const std::string gtxBytes = testing::GtxBytes(50, 10, 0.0015, 0.0015, 1000, 1000, values);
  const std::string fifo = folder.File("points.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string result = folder.Write("result.txt", "the old result\r\n");
  for (const char* road : {"--quiet", "--stream"}) {
    SCOPED_TRACE(road);
    folder.Write("big.gtx", gtxBytes);
    const pid_t child = ::fork();
    if (child == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen(err.c_str(), "w", stderr);
      ::execl(Program.c_str(), Program.c_str(), road, "--quiet", gtx.c_str(), fifo.c_str(),
              result.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // Held open for reading and writing, the FIFO never waits for the run.
    // Half the points first (the stream road reads the start of its point
    // file while the grid loads), the other half once the grid is mapped
    // and cut: fewer bytes in all than a pipe holds, written whole whenever
    // the run ends.
    const int feed = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(feed, 0);
    const std::string half = SpreadPoints(500, 4);
    ASSERT_LT(2 * half.size(), 65536u);
    EXPECT_EQ(::write(feed, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    bool mapped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
      mapped =
          ReadWholeFile("/proc/" + std::to_string(child) + "/maps").find(gtx) != std::string::npos;
      if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(mapped);
    ASSERT_EQ(::truncate(gtx.c_str(), 0), 0);
    EXPECT_EQ(::write(feed, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    ::close(feed);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadWholeFile(err), "error: grid file " + gtx + " changed while it was read\n");
    EXPECT_EQ(ReadWholeFile(result), "the old result\r\n");
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"big.gtx", "err.txt", "grid.txt", "points.fifo",
                                        "points.txt", "result.txt"}));
  }
}

// The stream road in pipes and on a terminal.
TEST_F(BatchProcessTest, TheStreamRoadInPipesAndOnATerminal) {
  ASSERT_EQ(Shell(Program + " " + grid + " " + points + " - >" + out + " 2>" + err), 0);
  const std::string expected = ReadWholeFile(out);
  EXPECT_EQ(Shell("cat " + points + " | " + Program + " --stream -q " + grid + " | cat >" + out),
            0);
  EXPECT_EQ(ReadWholeFile(out), expected);

  // On a terminal: a progress line while it runs, and the summary.
  const std::string many = folder.Write("many.txt", SpreadPoints(600000, 8));
  const std::string command = Program + " --stream " + grid + " " + many + " /dev/null";
  EXPECT_EQ(Shell("script -qfec \"" + command + "\" /dev/null >" + err), 0);
  const std::string shown = ReadWholeFile(err);
  EXPECT_NE(shown.find(" points/s"), std::string::npos) << shown;
  EXPECT_NE(shown.find("stream: 600000 points read, 600000 written, 0 outside, "),
            std::string::npos)
      << shown;
  // Not on a terminal: the summary alone; with --quiet, nothing.
  EXPECT_EQ(Shell(command + " 2>" + err), 0);
  EXPECT_EQ(ReadWholeFile(err).rfind("stream: 600000 points read", 0), 0u);
  EXPECT_EQ(ReadWholeFile(err).find(" points/s"), std::string::npos);
  EXPECT_EQ(Shell("script -qfec \"" + command + " --quiet\" /dev/null >" + err), 0);
  EXPECT_EQ(ReadWholeFile(err), "");
}

// The README's example: a point file split across jobs by GNU parallel; each
// line stands alone, so the pieces' results concatenate to the one result.
TEST_F(BatchProcessTest, PiecesRunByGnuParallelGiveTheOneResult) {
  const std::string many = folder.Write("many.txt", SpreadPoints(50000, 8));
  ASSERT_EQ(Shell(Program + " --stream -q " + grid + " " + many + " >" + out), 0);
  const std::string whole = ReadWholeFile(out);
  const std::string pieces = folder.File("pieces.txt");
  EXPECT_EQ(Shell("parallel --pipe --keep-order --block 100k " + Program + " --stream -q " + grid +
                  " <" + many + " >" + pieces),
            0);
  EXPECT_EQ(ReadWholeFile(pieces), whole);
  EXPECT_GT(whole.size(), 50000u * 50);
}

// A write error on standard output is a failure, never a silent success.
TEST_F(BatchProcessTest, AFailedWriteToStandardOutputExitsNonZero) {
  EXPECT_EQ(Shell(Program + " --help >/dev/full 2>" + err), 1);
  EXPECT_EQ(ReadWholeFile(err), "error: standard output: No space left on device\n");
  EXPECT_EQ(Shell(Program + " " + grid + " " + points + " - >&- 2>" + err), 1);
  EXPECT_EQ(ReadWholeFile(err), "error: standard output: I/O error 6 (Bad file descriptor)\n");
  // An empty name is a wrong call at once, never a wait on standard input
  // (here one that never ends).
  const std::string endless = folder.File("endless.fifo");
  ASSERT_EQ(::mkfifo(endless.c_str(), 0600), 0);
  EXPECT_EQ(Shell("timeout 20 " + Program + " \"\" " + points + " x <>" + endless + " 2>/dev/null"),
            2);
}

// An input read through standard input is still an input: a result file that
// is the same file is refused, by the open file itself, and stays whole.
TEST_F(BatchProcessTest, AResultThatIsAnInputReadThroughStandardInputIsRefused) {
  const std::string gridBefore = ReadWholeFile(grid);
  const std::string pointsBefore = ReadWholeFile(points);
  const struct {
    std::string command;
    std::string says;
  } cases[] = {
      {Program + " --stream - " + points + " " + grid + " <" + grid,
       "is the grid file read from standard input"},
      {Program + " - " + points + " " + grid + " <" + grid,
       "is the grid file read from standard input"},
      {Program + " " + grid + " - " + points + " <" + points,
       "is the point file read from standard input"},
      {Program + " --stream " + grid + " /dev/stdin " + points + " <" + points,
       "is the point file /dev/stdin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Shell(c.command + " >" + out + " 2>" + err), 1);
    EXPECT_NE(ReadWholeFile(err).find(c.says), std::string::npos) << ReadWholeFile(err);
    EXPECT_EQ(ReadWholeFile(grid), gridBefore);
    EXPECT_EQ(ReadWholeFile(points), pointsBefore);
  }
}

// Limits end a run with a clear error, never a crash or a hang: memory that
// runs out, and a grid source that never ends.
TEST_F(BatchProcessTest, LimitsEndTheRunWithAClearError) {
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer alone reserves far more address space
  // A header that asks for 3000 x 3000 values: more memory than the limit.
  const std::string large = folder.Write("large.txt", "0 29.99 0 29.99 0.01 0.01\r\n");
  EXPECT_EQ(Shell("ulimit -v 40000; exec " + Program + " --info " + large + " 2>" + err), 1);
  EXPECT_EQ(ReadWholeFile(err), "error: grid file " + large + ": Out of memory\n");
  EXPECT_EQ(Shell("ulimit -v 40000; exec " + Program + " --version >" + out), 0);
#endif

  EXPECT_EQ(Shell("timeout 60 " + Program + " --info /dev/zero 2>" + err), 1);
  EXPECT_EQ(ReadWholeFile(err),
            "error: grid file /dev/zero: not a valid grid file: it goes on past 2 GB, more than "
            "any grid of its format holds\ngrid: not a valid grid file\n");
}

// The temporaries of runs that were killed go with the next run beside them;
// one whose process still runs stays.
TEST_F(BatchProcessTest, ARunRemovesTheTemporariesOfKilledRuns) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string result = folder.File("result.txt");
  const std::string killed = folder.Write(".result.txt." + std::to_string(gone) + "-0.part", "x");
  const std::string running =
      folder.Write(".result.txt." + std::to_string(::getpid()) + "-7.part", "x");
  const std::string other = folder.Write(".other.txt." + std::to_string(gone) + "-0.part", "x");
  ASSERT_EQ(Shell(Program + " " + grid + " " + points + " " + result + " >" + out), 0);
  EXPECT_NE(::access(killed.c_str(), F_OK), 0);
  EXPECT_EQ(::access(running.c_str(), F_OK), 0);
  EXPECT_EQ(::access(other.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace quorvel
