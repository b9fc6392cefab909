// The window program started where no display can be used.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

// A display number no X server on this machine uses: neither its socket nor
// its lock file exists, nor its socket in the abstract namespace.
std::string UnusedDisplay() {
  const std::string sockets = testing::ReadWholeFile("/proc/net/unix");
  for (int number = 617;; ++number) {
    const std::string n = std::to_string(number);
    const std::string socket = "/tmp/.X11-unix/X" + n;
    if (::access(socket.c_str(), F_OK) == 0 ||
        ::access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0)
      continue;
    if (sockets.find("@" + socket + "\n") != std::string::npos) continue;
    return ":" + n;
  }
}

TEST(WindowStart, WithoutAUsableDisplayOneClearLineAndExitStatus1) {
  testing::TempFolder folder;
  const std::string err = folder.File("err.txt");
  for (const std::string& display : {std::string(), UnusedDisplay()}) {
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
