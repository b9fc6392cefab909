// A thousand malformed requests: a table of known ones with the status each
// gets, then a seeded random run of garbage methods, paths, queries, headers
// and bodies. None crashes the service or gets a wrong answer: each is
// refused (or the connection closed), and the service answers as before.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "serve_fixture.h"

namespace quorvel {
namespace {

using testing::RunningServer;
using testing::SendRaw;

// Closes the header block: the blank line at its end means that bytes appended after it are body.
// The header asks the server to close after answering, so the read loop of SendRaw ends even on an
// answer without a Content-Length.
constexpr const char* End = "Connection: close\r\n\r\n";

// The rows go one after another to a single server, each on its own connection, so damage left by
// one row can show in a later one.
TEST(ServeMalformedTest, KnownMalformedRequestsAreRefused) {
  ServeSettings settings;
  // 65536 bytes: the row that declares 70000 is over it by its Content-Length alone, as it sends
  // no body.
  settings.limits.maxBodyBytes = 1 << 16;
  // A row that promises more than it sends, such as Content-Length 10 with the 8 bytes of
  // "lat,lon\n", waits out this timeout. It has to stay below the 5 seconds SendRaw waits by
  // default, or the client would give up first.
  settings.limits.readSeconds = 1;
  RunningServer server(settings);
  const struct {
    std::string request;
    int status;  // 0: the connection may be closed without an answer
  } cases[] = {
      {"GARBAGE\r\n\r\n", 400},
      {"GET\r\n\r\n", 400},
      {"GET / HTTP/9.9\r\n" + std::string(End), 0},
      {"get /healthz HTTP/1.1\r\n" + std::string(End), 0},
      {"DELETE /v1/grids HTTP/1.1\r\n" + std::string(End), 0},
      {"PUT /v1/points?grid=grid&in=csv HTTP/1.1\r\nContent-Length: 3\r\n" + std::string(End) +
           "abc",
       0},
      {"GET /v1/value?grid=grid&lat=%ZZ&lon=1 HTTP/1.1\r\n" + std::string(End), 400},
      {"GET /v1/value?grid=grid&lat=%00&lon=1 HTTP/1.1\r\n" + std::string(End), 400},
      {"GET /v1/value?grid=grid&lat=1e999&lon=1 HTTP/1.1\r\n" + std::string(End), 400},
      {"GET /v1/value?grid=grid&lat=nan&lon=1 HTTP/1.1\r\n" + std::string(End), 400},
      {"GET /v1/value?grid=grid&lat=-inf&lon=1 HTTP/1.1\r\n" + std::string(End), 400},
      {"GET /v1/value?grid=grid&lat=" + std::string(7000, '9') + "&lon=1 HTTP/1.1\r\n" + End, 400},
      {"GET /v1/value?" + std::string(20000, 'a') + " HTTP/1.1\r\n" + End, 0},
      {"GET /healthz HTTP/1.1\r\nX: " + std::string(20000, 'h') + "\r\n" + End, 0},
      // Empty parameters are no parameters: the point is answered.
      {"GET /v1/value?grid=grid&&&&=&lat=1&lon=1 HTTP/1.1\r\n" + std::string(End), 200},
      {"GET /v1/tiles/grid/-1/0/0.png HTTP/1.1\r\n" + std::string(End), 404},
      {"GET /v1/tiles/grid/0/0/0.png.png HTTP/1.1\r\n" + std::string(End), 404},
      {"GET /v1/tiles//0/0/0.png HTTP/1.1\r\n" + std::string(End), 404},
      {"POST /v1/points?grid=grid&in=csv HTTP/1.1\r\nContent-Length: -5\r\n" + std::string(End), 0},
      {"POST /v1/points?grid=grid&in=csv HTTP/1.1\r\nContent-Length: abc\r\n" + std::string(End),
       0},
      {"POST /v1/points?grid=grid&in=csv HTTP/1.1\r\nTransfer-Encoding: chunked\r\n" +
           std::string(End) + "zz\r\nlat\r\n0\r\n\r\n",
       0},
      {"POST /v1/points?grid=grid&in=csv HTTP/1.1\r\nContent-Length: 10\r\n" + std::string(End) +
           "lat,lon\n",
       0},
      {"POST /v1/points?grid=grid&in=csv HTTP/1.1\r\nContent-Length: 0\r\n" + std::string(End),
       400},
      {"POST /v1/points?grid=grid&in=xyz HTTP/1.1\r\nContent-Length: 4\r\n" + std::string(End) +
           "\0\0\0\0",
       400},
      {"POST /v1/points?grid=grid&in=csv HTTP/1.1\r\nContent-Length: 70000\r\n" + std::string(End),
       413},
      {"POST /v1/grids HTTP/1.1\r\nContent-Length: 0\r\n" + std::string(End), 404},
      {"GET /v1/grids?x=1 HTTP/1.1\r\n" + std::string(End), 400},
      {"GET /assets/ HTTP/1.1\r\n" + std::string(End), 404},
      {"GET /assets/nothing.js HTTP/1.1\r\n" + std::string(End), 404},
      {"GET //etc/passwd HTTP/1.1\r\n" + std::string(End), 404},
      {"GET /../../etc/passwd HTTP/1.1\r\n" + std::string(End), 0},
      {"GET http://evil/v1/grids HTTP/1.1\r\n" + std::string(End), 0},
  };
  for (const auto& c : cases) {
    // Cut to 120 characters because some rows carry up to 20000 bytes of filler.
    SCOPED_TRACE(c.request.substr(0, 120));
    const testing::RawAnswer answer = SendRaw(server.Port(), c.request);
    if (c.status != 0) {
      EXPECT_EQ(answer.status, c.status) << answer.bytes.substr(0, 300);
    } else {
      // SendRaw leaves the status at 0 when it reads no status line. A success or a redirect fails
      // here.
      EXPECT_TRUE(answer.status == 0 || answer.status >= 400) << answer.bytes.substr(0, 300);
    }
    // The usual first entry of /etc/passwd begins with this text, so a path that climbed out to
    // that file would show, whatever the status.
    EXPECT_EQ(answer.bytes.find("root:"), std::string::npos);
  }
  EXPECT_EQ(SendRaw(server.Port(), "GET /healthz HTTP/1.1\r\n" + std::string(End)).status, 200);
}

// Pieces to make requests of: some valid, mostly not, so that every request
// made of them has at least one malformed part.
std::string Pick(std::mt19937& random, const std::vector<std::string>& from) {
  // Both bounds are inclusive, hence the minus one. The list must not be empty: size() - 1 would
  // wrap to the largest value and index past the end.
  return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

// Gives 0 to most bytes, both ends included, so the result may be empty. The bytes may include
// NUL, CR and LF, so garbage can end a line or the headers early.
std::string Garbage(std::mt19937& random, std::size_t most) {
  std::string bytes(std::uniform_int_distribution<std::size_t>(0, most)(random), '\0');
  // Drawn as int and then cast, since the standard does not allow a character type for this
  // distribution.
  for (char& c : bytes) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
  return bytes;
}

TEST(ServeMalformedTest, ASeededRandomRunOfGarbageNeverCrashesNorAnswersWrongly) {
  ServeSettings settings;
  settings.limits.maxBodyBytes = 1 << 16;
  // Below the 2 seconds that check gives SendRaw, so that the server ends a stalled request before
  // the client stops waiting.
  settings.limits.readSeconds = 1;
  RunningServer server(settings);
  // The engine gives the same numbers for a seed everywhere, but the distributions are left to the
  // standard library, so the exact requests may differ between platforms.
  std::mt19937 random(1000);
  const std::vector<std::string> methods = {
      "GET", "POST", "PUT", "HEAD", "OPTIONS", "PATCH", "G ET", "", "\x01\x02", "DELETE", "TRACE"};
  const std::vector<std::string> paths = {"/v1/value",
                                          "/v1/points",
                                          "/v1/grids",
                                          "/v1/tiles/grid/1/2/0.png",
                                          "/v1/tiles/grid/x/y/z",
                                          "/",
                                          "/metrics",
                                          "/nothing",
                                          "/v1/value/",
                                          "*",
                                          "/%2e%2e/%2e%2e/etc/passwd",
                                          "/v1//value"};
  // Some values are well formed but out of range: latitude 91 lies past the pole, and 45d61m has
  // 61 minutes.
  const std::vector<std::string> queries = {"",
                                            "?grid=grid",
                                            "?grid=grid&lat=91&lon=1",
                                            "?grid=grid&lat=1",
                                            "?grid=&lat=&lon=",
                                            "?grid=grid&lat=45.5&lon=15.25&method=cubic",
                                            "?grid=grid&in=csv&decimals=-1",
                                            "?grid=grid&in=xyz&lat=1",
                                            "?grid=grid&lat=45d61m&lon=15",
                                            "?%%%",
                                            "?grid=grid&h=1&H=1",
                                            "?grid=grid&lat=45.5&lon=15.25&h=abc",
                                            "?grid=zzz&lat=1&lon=1"};
  // Two are drawn for each request, so a length can meet a chunked encoding, or one header can
  // come twice.
  const std::vector<std::string> headers = {"",
                                            "Content-Length: 5\r\n",
                                            "Content-Length: x\r\n",
                                            "Transfer-Encoding: chunked\r\n",
                                            "Transfer-Encoding: gzip\r\n",
                                            "Content-Type: \x7f\r\n",
                                            "Host\r\n",
                                            ": empty name\r\n",
                                            "Authorization: Bearer\r\n",
                                            "Expect: 100-continue\r\n",
                                            "Range: bytes=9-1\r\n"};
  // The requests made first, in the seed's order; then sent from several
  // threads, as a request that waits for bytes never sent waits out the
  // server's read timeout.
  std::vector<std::string> requests;
  // With the 32 rows of the table above, 968 makes the thousand.
  for (int i = 0; i < 968; ++i) {
    std::string request = Pick(random, methods) + " " + Pick(random, paths) + Pick(random, queries);
    // Now and then garbage in the request line itself.
    if (i % 7 == 0) request += Garbage(random, 20);
    // For i = 0, 7, up to 966, 139 requests in all, garbage already stands before the version, and
    // a line break in it splits the request line.
    request += " HTTP/1.1\r\n" + Pick(random, headers) + Pick(random, headers) + End;
    request += Garbage(random, 300);
    requests.push_back(request);
  }
  std::atomic<int> answered = 0;
  // Runs on all the sender threads at once, so what it changes outside itself has to be atomic.
  auto check = [&](const std::string& request) {
    // The 2 seconds bound each single send or receive, not the whole exchange.
    const testing::RawAnswer answer = SendRaw(server.Port(), request, 2);
    // Every such request has a fault: refused (or left unanswered). A 200
    // is allowed only where the fault was in what the endpoint ignores; it
    // must then be the endpoint's right answer.
    if (answer.status == 200) {
      // HEAD: the headers of the answer to GET alone.
      const bool known = request.starts_with("HEAD ") ||
                         answer.bytes.find("\"status\":\"ok\"") != std::string::npos ||
                         answer.bytes.find("quorvel_requests_total") != std::string::npos ||
                         answer.bytes.find("\"name\":\"grid\"") != std::string::npos ||
                         answer.bytes.find("PNG") != std::string::npos ||
                         answer.bytes.find("<!doctype html>") != std::string::npos ||
                         answer.bytes.find("\"N\":45.0786") != std::string::npos;
      // The N value belongs to the point 45.5, 15.25 in queries and to the example grid: a change
      // to either needs a new number. It is matched as a prefix, so further digits pass.
      EXPECT_TRUE(known) << request.substr(0, 200) << "\n" << answer.bytes.substr(0, 300);
    } else if (answer.status != 0) {
      // SendRaw steps over a leading 100 Continue, so a request with Expect is judged by its final
      // status.
      EXPECT_GE(answer.status, 400) << request.substr(0, 200) << answer.bytes.substr(0, 300);
      EXPECT_LT(answer.status, 500) << request.substr(0, 200) << answer.bytes.substr(0, 300);
    }
    answered += answer.status != 0;
  };
  // 968 requests over 16 threads are 61 for the first eight and 60 for the rest: if each waited 1
  // second, about 61 seconds at best instead of 968.
  constexpr std::size_t Senders = 16;
  std::vector<std::thread> senders;
  for (std::size_t t = 0; t < Senders; ++t) {
    // t is copied because the loop goes on changing it; the rest may be references, as the threads
    // are joined before those locals end.
    senders.emplace_back([&, t] {
      // Thread 3 takes requests 3, 19, 35 and so on: no two threads share one, and the list is
      // only read, so it needs no lock.
      for (std::size_t i = t; i < requests.size(); i += Senders) check(requests[i]);
    });
  }
  for (std::thread& sender : senders) sender.join();
  // An unanswered request passes check, so a server that dropped every connection would pass
  // without this floor.
  EXPECT_GT(answered, 500);
  EXPECT_EQ(SendRaw(server.Port(), "GET /healthz HTTP/1.1\r\n" + std::string(End)).status, 200);
  EXPECT_EQ(server.Log().find("quorvel-serve: "), std::string::npos) << server.Log();
}

}  // namespace
}  // namespace quorvel
