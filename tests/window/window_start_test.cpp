// The window program started where no display can be used.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

TEST(WindowStart, WithoutAUsableDisplayOneClearLineAndExitStatus1) {
  testing::TempFolder folder;
  const std::string err = folder.File("err.txt");
  for (const char* display : {"", ":77"}) {
    SCOPED_TRACE(display);
    const std::string command = std::string("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=") +
                                display + " " + QUORVEL_WINDOW_PROGRAM + " 2>" + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = testing::ReadWholeFile(err);
    EXPECT_EQ(text.find("quorvel: no usable display"), 0u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  }
}

}  // namespace
}  // namespace quorvel
