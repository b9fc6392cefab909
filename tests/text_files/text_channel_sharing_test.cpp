// How opens of one file share it, on every platform: readers together, a
// writer alone, and a refused writer never damages the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "text_files/io_failure.h"
#include "text_files/text_channel.h"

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

TEST(TextChannelSharing, BetweenChannelsOfOneProcess) {
  ClearPendingIoCode();
  TempFolder folder;
  const std::string path = folder.Write("shared.txt", "1 2 3");
  TextChannel reader, other, writer;
  AssignName(reader, path);
  OpenRead(reader);
  AssignName(other, path);
  OpenRead(other);  // readers share
  EXPECT_EQ(TakeCode(), 0);
  AssignName(writer, path);
  OpenWrite(writer);  // a writer is refused while anyone reads ...
  EXPECT_EQ(TakeCode(), IoCode::SharingViolation);
  EXPECT_EQ(writer.mode, ChannelMode::Closed);
  EXPECT_EQ(ReadWholeFile(path), "1 2 3");  // ... and the file is not damaged
  CloseChannel(reader);
  CloseChannel(other);
  OpenWrite(writer);
  EXPECT_EQ(TakeCode(), 0);
  OpenRead(reader);  // a reader is refused while someone writes
  EXPECT_EQ(TakeCode(), IoCode::SharingViolation);
  OpenWrite(writer);  // the channel's own open file: closed first, then opened
  EXPECT_EQ(TakeCode(), 0);
  WriteText(writer, "kept");
  // Naming the channel anew closes its file with the buffer written out, and
  // frees it for everyone else.
  AssignName(writer, folder.File("next.txt"));
  EXPECT_EQ(ReadWholeFile(path), "kept");
  OpenRead(reader);
  EXPECT_EQ(TakeCode(), 0);
}

// A name no file has yet stays free while it is written: the first writer
// holds it by a lock file beside it, which keeps a second writer off, and the
// file appears whole when the first closes.
TEST(TextChannelSharing, ANewFileIsHeldBesideItsName) {
  ClearPendingIoCode();
  TempFolder folder;
  const std::string path = folder.File("new.txt");
  TextChannel first, second;
  AssignName(first, path);
  OpenWrite(first);
  EXPECT_EQ(TakeCode(), 0);
  WriteText(first, "first");
  AssignName(second, path);
  OpenWrite(second);
  EXPECT_EQ(TakeCode(), IoCode::SharingViolation);
  EXPECT_EQ(second.mode, ChannelMode::Closed);
  OpenRead(second);  // nothing to read under the name yet
  EXPECT_EQ(TakeCode(), IoCode::FileNotFound);
  const std::vector<std::string> names = folder.Names();
  ASSERT_EQ(names.size(), 2u);  // the lock and the temporary, both hidden
  EXPECT_EQ(names[0].rfind(".new.txt.", 0), 0u);
  EXPECT_EQ(names[1].rfind(".new.txt.", 0), 0u);
  CloseChannel(first);
  EXPECT_EQ(TakeCode(), 0);
  EXPECT_EQ(ReadWholeFile(path), "first");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.txt"});
  OpenWrite(second);  // the name is free of the lock: the file itself is held now
  EXPECT_EQ(TakeCode(), 0);
  DiscardWrite(second);
  EXPECT_EQ(ReadWholeFile(path), "first");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.txt"});
}

}  // namespace
}  // namespace quorvel
