// The limits a request is held to, each refused in words with its status:
// a body or rows beyond the most (413), a request that takes too long (408),
// connections beyond the most (429).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "serve_fixture.h"

namespace quorvel {
namespace {

using testing::RunningServer;
using testing::SendRaw;

ServeSettings Small() {
  ServeSettings settings;
  settings.limits.maxBodyBytes = 4096;
  settings.limits.maxRows = 10;
  settings.limits.maxConnections = 2;
  settings.limits.requestSeconds = 1;
  return settings;
}

std::string Rows(int count) {
  std::string xyz;
  for (int i = 0; i < count; ++i) xyz += "15 46 " + std::to_string(i) + "\n";
  return xyz;
}

// A connection held open, with a request begun and never finished.
class HeldConnection {
 public:
  explicit HeldConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~HeldConnection() { ::close(fd_); }
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  std::string Receive(int seconds) {
    timeval timeout{seconds, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) bytes.append(buffer, n);
    return bytes;
  }
  bool Connected() const { return connected_; }

 private:
  int fd_;
  bool connected_ = false;
};

TEST(ServeLimitsTest, ABodyOrRowsBeyondTheMostAre413) {
  ServeSettings settings = Small();
  // The client's connection kept alive, and each raw one.
  settings.limits.maxConnections = 8;
  RunningServer server(settings);
  auto client = server.Client();
  const auto rows = client.Post("/v1/points?grid=grid&in=xyz", Rows(11), "text/plain");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->status, 413);
  EXPECT_NE(nlohmann::json::parse(rows->body)["error"].get<std::string>().find("more than 10 rows"),
            std::string::npos);
  EXPECT_EQ(client.Post("/v1/points?grid=grid&in=xyz", Rows(10), "text/plain")->status, 200);

  // By its length, before it is read; and sent in chunks, with no length.
  const std::string large(5000, '#');
  const auto body = client.Post("/v1/points?grid=grid&in=xyz", large, "text/plain");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->status, 413);
  EXPECT_EQ(nlohmann::json::parse(body->body)["field"], "body");
  const auto chunked = client.Post(
      "/v1/points?grid=grid&in=xyz",
      [&](std::size_t offset, httplib::DataSink& sink) {
        if (offset < large.size()) {
          sink.write(large.data() + offset, 1000);
        } else {
          sink.done();
        }
        return true;
      },
      "text/plain");
  // The server may close the connection before the whole body is sent:
  // then the client sees no answer, never a wrong one.
  if (chunked) {
    EXPECT_EQ(chunked->status, 413);
  }
  EXPECT_EQ(SendRaw(server.Port(),
                    "POST /v1/points?grid=grid&in=xyz HTTP/1.1\r\nHost: x\r\n"
                    "Content-Length: 99999999999\r\n\r\n")
                .status,
            413);
  EXPECT_EQ(SendRaw(server.Port(), "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                .status,
            200);
}

TEST(ServeLimitsTest, ARequestThatTakesTooLongIs408) {
  RunningServer server(Small());
  HeldConnection slow(server.Port());
  ASSERT_TRUE(slow.Connected());
  ASSERT_TRUE(
      slow.Send("POST /v1/points?grid=grid&in=xyz HTTP/1.1\r\nHost: x\r\n"
                "Transfer-Encoding: chunked\r\n\r\n"));
  // A row every half second: each arrives in time, the whole does not.
  for (int i = 0; i < 4; ++i) {
    slow.Send("8\r\n15 46 1\n\r\n");
    ::usleep(500000);
  }
  slow.Send("0\r\n\r\n");
  const std::string answer = slow.Receive(5);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 408")) << answer;
  EXPECT_NE(answer.find("the request took more than 1 s"), std::string::npos) << answer;
}

TEST(ServeLimitsTest, ConnectionsBeyondTheMostAre429) {
  RunningServer server(Small());
  HeldConnection first(server.Port()), second(server.Port());
  ASSERT_TRUE(first.Connected() && second.Connected());
  // Both are served (each holds a thread): a request begun on each.
  first.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
  second.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
  ::usleep(200000);
  const testing::RawAnswer third =
      SendRaw(server.Port(), "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(third.status, 429) << third.bytes;
  EXPECT_NE(third.bytes.find("connections at once"), std::string::npos);
  // Once they end, there is room again.
  first.Send("Connection: close\r\n\r\n");
  second.Send("Connection: close\r\n\r\n");
  EXPECT_NE(first.Receive(5).find("200 OK"), std::string::npos);
  EXPECT_NE(second.Receive(5).find("200 OK"), std::string::npos);
  ::usleep(100000);
  EXPECT_EQ(SendRaw(server.Port(), "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                .status,
            200);
}

}  // namespace
}  // namespace quorvel
