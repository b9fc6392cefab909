#pragma once

#include <httplib.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "serve/grid_catalog.h"
#include "serve/web_server.h"

namespace quorvel::testing {

// The service started in this process on a free loopback port, with the
// README's example grid (named "grid") and a small grid of nodes 1 to 9
// ("nine"), and stopped at the end.
class RunningServer {
 public:
  explicit RunningServer(ServeSettings settings = {});
  ~RunningServer();

  int Port() const { return port_; }
  httplib::Client Client() const;
  const std::string& Log() const;

 private:
  std::ostringstream log_;
  mutable std::string logText_;
  std::unique_ptr<GridCatalog> catalog_;
  std::unique_ptr<WebServer> server_;
  std::thread thread_;
  int port_ = 0;
};

// The path of a file of the source tree's examples/.
std::string ExampleFile(const std::string& name);

// What a raw request, bytes as they are, is answered with: the status of its
// first response (0 for none: the connection closed or timed out) and the
// whole answer.
struct RawAnswer {
  int status = 0;
  std::string bytes;
};
RawAnswer SendRaw(int port, const std::string& request, int timeoutSeconds = 5);

// quorvel-batch run on a file of the bytes with the options: its standard
// output and error, and its exit status.
struct BatchOutcome {
  int status = 0;
  std::string out, err;
};
BatchOutcome RunBatchProgram(const std::vector<std::string>& options, const std::string& grid,
                             const std::string& points);

}  // namespace quorvel::testing
