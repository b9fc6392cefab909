#include "serve_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/temp_folder.h"

namespace quorvel::testing {

// Nodes 1 2 3 / 4 5 6 / 7 8 9 from north to south, at 51, 50.5 and 50 N and
// 10, 11 and 12 E: 6 at 50.25 N 10.5 E.
constexpr const char* NineGrid = "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n";

std::string ExampleFile(const std::string& name) {
  return std::string(QUORVEL_SOURCE_DIR) + "/examples/" + name;
}

namespace {

const std::string& NineGridFile() {
  static TempFolder folder;
  static const std::string path = folder.Write("nine.txt", NineGrid);
  return path;
}

}  // namespace

RunningServer::RunningServer(ServeSettings settings) {
  settings.port = 0;
  catalog_ = std::make_unique<GridCatalog>(
      GridCatalog::Open({ExampleFile("grid.txt"), "nine=" + NineGridFile()}, log_));
  server_ = std::make_unique<WebServer>(*catalog_, settings, log_);
  port_ = server_->Bind();
  thread_ = std::thread([this] { server_->Run(); });
}

RunningServer::~RunningServer() {
  server_->Stop();
  thread_.join();
}

httplib::Client RunningServer::Client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30, 0);
  return client;
}

const std::string& RunningServer::Log() const {
  logText_ = log_.str();
  return logText_;
}

RawAnswer SendRaw(int port, const std::string& request, int timeoutSeconds) {
  RawAnswer answer;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{timeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("no connection to the server");
  }
  // A server that answers before the whole request is sent may close the
  // connection while it is written: what it answered is still read.
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // The connection is not half-closed: the server takes that for a client
  // gone. Requests end with "Connection: close", or the server's read
  // timeout ends them.
  // Read until the connection closes, or an answer of a known length is
  // whole (the server may keep the connection for another request).
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.bytes.append(buffer, static_cast<std::size_t>(n));
    const std::size_t headersEnd = answer.bytes.find("\r\n\r\n");
    const std::size_t length = answer.bytes.rfind("Content-Length: ", headersEnd);
    if (headersEnd != std::string::npos && length != std::string::npos &&
        !answer.bytes.starts_with("HTTP/1.1 100 ") &&
        answer.bytes.size() >= headersEnd + 4 + std::atoll(answer.bytes.c_str() + length + 16)) {
      break;
    }
  }
  ::close(fd);
  // A "100 Continue" (for Expect: 100-continue) comes before the answer.
  std::size_t at = 0;
  if (answer.bytes.starts_with("HTTP/1.1 100 ")) {
    const std::size_t end = answer.bytes.find("\r\n\r\n");
    at = end == std::string::npos ? answer.bytes.size() : end + 4;
  }
  if (answer.bytes.compare(at, 7, "HTTP/1.") == 0 && answer.bytes.size() >= at + 12) {
    answer.status = std::atoi(answer.bytes.substr(at + 9, 3).c_str());
  }
  return answer;
}

BatchOutcome RunBatchProgram(const std::vector<std::string>& options, const std::string& grid,
                             const std::string& points) {
  TempFolder folder;
  const std::string input = folder.Write("points", points);
  std::string command = QUORVEL_BATCH_PROGRAM;
  auto quoted = [](const std::string& text) {
    std::string q = "'";
    for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  for (const std::string& option : options) command += " " + quoted(option);
  command += " " + quoted(grid) + " " + quoted(input) + " - > " + quoted(folder.File("out")) +
             " 2> " + quoted(folder.File("err"));
  const int status = std::system(command.c_str());
  BatchOutcome outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = ReadWholeFile(folder.File("out"));
  outcome.err = ReadWholeFile(folder.File("err"));
  return outcome;
}

}  // namespace quorvel::testing
