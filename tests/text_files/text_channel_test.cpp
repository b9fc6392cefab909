#include "text_files/text_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/second_copy.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"

namespace quorvel {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;

// The pending code after a step, cleared for the next one.
std::int32_t TakeCode() {
  const std::int32_t code = PendingIoCode();
  ClearPendingIoCode();
  return code;
}

class TextChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearPendingIoCode(); }
  void TearDown() override { ClearPendingIoCode(); }

  // Opens a channel for reading on a fixture file with these bytes.
  void OpenOn(TextChannel& channel, std::string_view bytes) {
    AssignName(channel, folder.Write("input.txt", bytes));
    OpenRead(channel);
    ASSERT_EQ(TakeCode(), 0);
  }

  TempFolder folder;
};

TEST_F(TextChannelTest, NumbersAreReadAcrossAnySeparatorsAndTheLastOneWhole) {
  TextChannel channel;
  OpenOn(channel, "1\t2  3\r\n4\n\n5\r6\x01 7");
  for (int expected = 1; expected <= 7; ++expected) EXPECT_EQ(ReadNumber(channel), expected);
  // Past the data: 0 without an error, every time.
  EXPECT_EQ(ReadNumber(channel), 0);
  EXPECT_EQ(ReadNumber(channel), 0);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextChannelTest, OnlyBlanksAndLineEndsLeftReadAsZero) {
  TextChannel channel;
  OpenOn(channel, "8 \t\r\n  \r\n");
  EXPECT_EQ(ReadNumber(channel), 8);
  EXPECT_FALSE(AtEnd(channel));
  EXPECT_EQ(ReadNumber(channel), 0);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextChannelTest, MalformedTokenRecords106WithItsPartialValueAndIsConsumed) {
  TextChannel channel;
  OpenOn(channel, "1.5,2.5 7");
  EXPECT_EQ(ReadNumber(channel), 15);
  EXPECT_EQ(TakeCode(), IoCode::InvalidNumericInput);
  EXPECT_EQ(ReadNumber(channel), 7);
  EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextChannelTest, TokensStopAfter64Characters) {
  TextChannel channel;
  OpenOn(channel, std::string(64, '1') + "123456");
  EXPECT_GT(ReadNumber(channel), 1e63L);
  EXPECT_EQ(ReadNumber(channel), 123456);
  EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextChannelTest, CtrlZEndsTheDataForEveryOperation) {
  TextChannel channel;
  OpenOn(channel, "5 \x1a 6\r\n7");
  EXPECT_EQ(ReadNumber(channel), 5);
  EXPECT_EQ(ReadChar(channel), ' ');
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(ReadChar(channel), 26);
  EXPECT_EQ(ReadChar(channel), 26);
  EXPECT_EQ(ReadNumber(channel), 0);
  EXPECT_EQ(ReadRestOfLine(channel), "");
  SkipLine(channel);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextChannelTest, LineEndsCrLfLoneCrAndLoneLf) {
  TextChannel channel;
  OpenOn(channel, "abc\r\nde\rf\tg\nlast");
  EXPECT_EQ(ReadRestOfLine(channel), "abc");
  SkipLine(channel);
  EXPECT_EQ(ReadRestOfLine(channel), "de");
  SkipLine(channel);
  EXPECT_EQ(ReadRestOfLine(channel), "f\tg");
  SkipLine(channel);
  EXPECT_FALSE(AtEnd(channel));
  EXPECT_EQ(ReadChar(channel), 'l');
  SkipLine(channel);
  EXPECT_TRUE(AtEnd(channel));
  EXPECT_EQ(ReadChar(channel), 26);
}

TEST_F(TextChannelTest, LineEndAtTheEndAndOneMoreBlankLine) {
  TextChannel channel;
  OpenOn(channel, "abc\r\n");
  SkipLine(channel);
  EXPECT_TRUE(AtEnd(channel));
  OpenOn(channel, "abc\r\n\r\n");
  SkipLine(channel);
  EXPECT_FALSE(AtEnd(channel));
  EXPECT_EQ(ReadChar(channel), '\r');
  EXPECT_EQ(ReadChar(channel), '\n');
}

TEST_F(TextChannelTest, AStatementReadsAllItsNumbersBeforeTheCheck) {
  TextChannel channel;
  OpenOn(channel, "1x 2 3 4 5 6 rest\r\n9");
  Extended values[6];
  for (Extended& value : values) value = ReadNumber(channel);
  SkipLine(channel);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[5], 6);
  try {
    CheckIo();
    ADD_FAILURE() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_STREQ(failure.what(), "Invalid numeric input");
  }
  EXPECT_EQ(ReadNumber(channel), 9);
}

// Numbers and tokens that straddle the boundary between read blocks.
TEST_F(TextChannelTest, LongFilesReadAcrossBlocks) {
  std::string bytes;
  Extended expectedSum = 0;
  for (int i = 0; i < 30000; ++i) {
    bytes += "-123.4567 " + std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
    expectedSum += -123.4567L + i;
  }
  bytes += "\r\n" + std::string(60, ' ') + std::string(64, '9');
  TextChannel channel;
  OpenOn(channel, bytes);
  Extended sum = 0;
  for (int i = 0; i < 60000; ++i) sum += ReadNumber(channel);
  EXPECT_NEAR(static_cast<double>(sum), static_cast<double>(expectedSum), 1e-6);
  EXPECT_GT(ReadNumber(channel), 9e63L);
  EXPECT_EQ(TakeCode(), 0);
}

TEST_F(TextChannelTest, StatesAndTheirCodes) {
  TextChannel channel;
  OpenRead(channel);
  EXPECT_EQ(TakeCode(), IoCode::NotAssigned);
  OpenWrite(channel);
  EXPECT_EQ(TakeCode(), IoCode::NotAssigned);
  CloseChannel(channel);
  EXPECT_EQ(TakeCode(), IoCode::NotOpen);
  EXPECT_EQ(channel.mode, ChannelMode::Unassigned);

  AssignName(channel, folder.Write("f.txt", "42\r\n"));
  EXPECT_EQ(channel.mode, ChannelMode::Closed);
  ReadNumber(channel);
  EXPECT_EQ(TakeCode(), IoCode::NotOpenForInput);
  for (auto op : {+[](TextChannel& c) { ReadChar(c); }, +[](TextChannel& c) { SkipLine(c); },
                  +[](TextChannel& c) { ReadRestOfLine(c); }, +[](TextChannel& c) { AtEnd(c); }}) {
    op(channel);
    EXPECT_EQ(TakeCode(), IoCode::NotOpenForInput);
  }
  WriteText(channel, "x");
  EXPECT_EQ(TakeCode(), IoCode::NotOpenForOutput);
  WriteLineEnd(channel);
  EXPECT_EQ(TakeCode(), IoCode::NotOpen);

  OpenRead(channel);
  EXPECT_EQ(TakeCode(), 0);
  WriteNumber(channel, 1, 8, 2);
  EXPECT_EQ(TakeCode(), IoCode::NotOpenForOutput);
  WriteLineEnd(channel);
  EXPECT_EQ(TakeCode(), IoCode::NotOpenForOutput);
  EXPECT_EQ(ReadNumber(channel), 42);
  OpenRead(channel);  // reopening starts over at the first byte
  EXPECT_EQ(ReadNumber(channel), 42);
  CloseChannel(channel);
  EXPECT_EQ(TakeCode(), 0);
  CloseChannel(channel);
  EXPECT_EQ(TakeCode(), IoCode::NotOpen);
  EXPECT_EQ(IoMessage(IoCode::NotOpen), "I/O error 103");
}

TEST_F(TextChannelTest, OpenFailures) {
  TextChannel channel;
  AssignName(channel, folder.File("missing.txt"));
  OpenRead(channel);
  EXPECT_EQ(TakeCode(), IoCode::FileNotFound);
  EXPECT_EQ(channel.mode, ChannelMode::Closed);
  AssignName(channel, folder.File("no-such-folder/file.txt"));
  OpenRead(channel);
  EXPECT_EQ(TakeCode(), IoCode::PathNotFound);
  OpenWrite(channel);
  EXPECT_EQ(TakeCode(), IoCode::PathNotFound);
  AssignName(channel, folder.Path());  // a folder opened as a file
  OpenRead(channel);
  EXPECT_EQ(TakeCode(), IoCode::AccessDenied);
  OpenWrite(channel);
  EXPECT_EQ(TakeCode(), IoCode::AccessDenied);
  // A name longer than the system takes is kept whole and refused whole.
  AssignName(channel, folder.File(std::string(4000, 'n')));
  EXPECT_EQ(channel.name.size(), folder.Path().size() + 4001);
  OpenRead(channel);
  EXPECT_EQ(TakeCode(), IoCode::PathNotFound);
  // A link that leads nowhere holds its name: writing it is refused and
  // nothing appears beside it.
  ASSERT_EQ(::symlink("nowhere.txt", folder.File("dangling.txt").c_str()), 0);
  AssignName(channel, folder.File("dangling.txt"));
  OpenWrite(channel);
  EXPECT_EQ(TakeCode(), IoCode::FileNotFound);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"dangling.txt"});
}

TEST_F(TextChannelTest, TooManyOpenFiles) {
  const std::string path = folder.Write("f.txt", "1");
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  rlimit limited = previous;
  limited.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limited), 0);
  std::vector<int> held;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  TextChannel channel;
  AssignName(channel, path);
  OpenRead(channel);
  const std::int32_t code = TakeCode();
  for (int fd : held) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &previous);
  EXPECT_EQ(code, IoCode::TooManyOpenFiles);
  EXPECT_EQ(IoMessage(code), "Too many open files");
  EXPECT_EQ(channel.mode, ChannelMode::Closed);
}

TEST_F(TextChannelTest, WritingGoesThroughTheBufferAndEndsLinesWithCrLf) {
  const std::string path = folder.File("out.txt");
  folder.Write("out.txt", "an older and longer content to be replaced");
  TextChannel channel;
  AssignName(channel, path);
  OpenWrite(channel);
  for (int line = 0; line < 3; ++line) {
    WriteText(channel, "  ");
    WriteText(channel, "");
    WriteNumber(channel, 2.0625, 10, 3);
    WriteLineEnd(channel);
  }
  // The old file stays whole until the close replaces it.
  EXPECT_EQ(ReadWholeFile(path), "an older and longer content to be replaced");
  CloseChannel(channel);
  EXPECT_EQ(TakeCode(), 0);
  const std::string line = "       2.063\r\n";
  EXPECT_EQ(ReadWholeFile(path), line + line + line);

  OpenWrite(channel);
  const std::string big(300, 'z');
  WriteText(channel, big);                             // two full buffers have been written ...
  EXPECT_EQ(ReadWholeFile(path), line + line + line);  // ... to the temporary
  CloseChannel(channel);
  EXPECT_EQ(ReadWholeFile(path), big);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.txt"});
}

// A result is written beside the file it replaces and takes its name only
// when the close succeeds; a dropped write leaves everything as it was.
TEST_F(TextChannelTest, AFileIsReplacedOnlyByACompleteWrite) {
  const std::string path = folder.Write("old.txt", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  TextChannel channel;
  AssignName(channel, path);
  OpenWrite(channel);
  WriteText(channel, std::string(1000, 'n'));
  ASSERT_EQ(folder.Names().size(), 2u);  // the file and its temporary
  DiscardWrite(channel);
  EXPECT_EQ(channel.mode, ChannelMode::Closed);
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.txt"});

  // A name that did not exist does not appear while it is written, nor when
  // its write is dropped.
  AssignName(channel, folder.File("new.txt"));
  OpenWrite(channel);
  ASSERT_EQ(TakeCode(), 0);
  WriteText(channel, std::string(100000, 'n'));
  EXPECT_NE(::access(folder.File("new.txt").c_str(), F_OK), 0);
  DiscardWrite(channel);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.txt"});

  // A replaced file keeps its permissions, and a link to it stays a link.
  ASSERT_EQ(::symlink("old.txt", folder.File("link.txt").c_str()), 0);
  AssignName(channel, folder.File("link.txt"));
  OpenWrite(channel);
  WriteText(channel, "new");
  CloseChannel(channel);
  EXPECT_EQ(TakeCode(), 0);
  EXPECT_EQ(ReadWholeFile(path), "new");
  struct stat info {};
  ASSERT_EQ(::lstat(folder.File("link.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.txt", "old.txt"}));
}

// Where a write of the buffer failed (here a file-size limit), the close
// never gives the partial file the name, even when it is tried again.
TEST_F(TextChannelTest, AFailedWriteNeverReplacesTheFile) {
  const std::string path = folder.Write("old.txt", "old");
  TextChannel channel;
  AssignName(channel, path);
  OpenWrite(channel);
  {
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 200;
    auto* handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // More than one buffer: a write of it fails while the text is written.
    WriteText(channel, std::string(200000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
  }
  EXPECT_EQ(TakeCode(), IoCode::SystemDiskFull);
  CloseChannel(channel);
  EXPECT_EQ(TakeCode(), 0);
  EXPECT_EQ(channel.mode, ChannelMode::Closed);
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.txt"});
}

TEST_F(TextChannelTest, FullDiskShowsTheSystemCodeAndKeepsTheChannelOpen) {
  TextChannel channel;
  AssignName(channel, "/dev/full");
  OpenWrite(channel);
  ASSERT_EQ(TakeCode(), 0);
  WriteText(channel, "short");
  EXPECT_EQ(TakeCode(), 0);
  CloseChannel(channel);
  EXPECT_EQ(TakeCode(), IoCode::SystemDiskFull);
  EXPECT_EQ(channel.mode, ChannelMode::Writing);
  CloseChannel(channel);  // the lost buffer is gone: now it closes
  EXPECT_EQ(TakeCode(), 0);
  EXPECT_EQ(channel.mode, ChannelMode::Closed);

  // Naming the channel anew closes it; the failure of that close is not
  // recorded.
  OpenWrite(channel);
  WriteText(channel, "lost");
  ASSERT_EQ(TakeCode(), 0);
  AssignName(channel, "/dev/full");
  EXPECT_EQ(TakeCode(), 0);
  EXPECT_EQ(channel.mode, ChannelMode::Closed);

  OpenWrite(channel);
  WriteText(channel, std::string(200, 'x'));  // the first full buffer fails
  EXPECT_EQ(TakeCode(), IoCode::SystemDiskFull);
  EXPECT_EQ(channel.position, 0);  // the rest of that text was not written
  // A character device flushes at every line end.
  WriteLineEnd(channel);
  EXPECT_EQ(TakeCode(), IoCode::SystemDiskFull);
  EXPECT_EQ(IoMessage(IoCode::SystemDiskFull), "I/O error 112");
}

// Another running copy that writes a file keeps this one off it: an existing
// file by the file itself, a new one by the lock beside its name, which stays
// free. A copy that ends without closing, as a killed one does, leaves its
// temporary and lock behind; the next write removes both.
TEST_F(TextChannelTest, SharingBetweenTwoRunningCopies) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "an existing file" : "a new file");
    TempFolder here;
    const std::string path = existing ? here.Write("held.txt", "5") : here.File("held.txt");
    TextChannel channel;
    AssignName(channel, path);
    {
      testing::SecondCopy copy(path);
      ASSERT_TRUE(copy.Holds());
      OpenRead(channel);
      EXPECT_EQ(TakeCode(), existing ? IoCode::SharingViolation : IoCode::FileNotFound);
      OpenWrite(channel);
      EXPECT_EQ(TakeCode(), IoCode::SharingViolation);
      EXPECT_EQ(::access(path.c_str(), F_OK) == 0, existing);
      EXPECT_EQ(here.Names().size(), 2u);  // the copy's temporary, and the file or its lock
    }
    OpenWrite(channel);  // the other copy has ended: its hold is gone
    EXPECT_EQ(TakeCode(), 0);
    WriteText(channel, "6");
    CloseChannel(channel);
    EXPECT_EQ(TakeCode(), 0);
    EXPECT_EQ(ReadWholeFile(path), "6");
    EXPECT_EQ(here.Names(), std::vector<std::string>{"held.txt"});
  }
}

}  // namespace
}  // namespace quorvel
