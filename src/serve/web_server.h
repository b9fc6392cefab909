#pragma once

#include <atomic>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "serve/grid_catalog.h"
#include "serve/map_tiles.h"
#include "serve/serve_metrics.h"
#include "serve/serve_settings.h"

namespace httplib {
class Server;
}

namespace quorvel {

// Why the service cannot start, in the user's words.
class ServeStartFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The service over HTTP (or HTTPS): the endpoints wired to the catalog's
// grids, the token and the limits checked before any of them. Logs a line
// per failed request, and what goes wrong inside, on log.
class WebServer {
 public:
  WebServer(const GridCatalog& catalog, const ServeSettings& settings, std::ostream& log);
  ~WebServer();

  // Binds the address and port; gives the port (the one chosen for port 0).
  // Raises ServeStartFailure: no token beyond loopback, a port in use, a
  // certificate that does not load.
  int Bind();
  // Answers requests until Stop; the requests in flight are finished first.
  void Run();
  // From any thread, a signal's included (through StopOnTermination): new
  // requests are answered 503 while those in flight finish, then the
  // server stops.
  void Stop();

  const ServeMetrics& Metrics() const { return metrics_; }

 private:
  void Route();

  const GridCatalog& catalog_;
  ServeSettings settings_;
  std::ostream& log_;
  ServeMetrics metrics_;
  TileCache tiles_;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<int> connections_{0};
  std::atomic<int> inFlight_{0};
  std::atomic<bool> draining_{false};
};

// Blocks SIGTERM and SIGINT in the calling thread (and so in every thread it
// starts afterwards) and starts a thread that stops the server when one
// comes. Call before the server starts its threads.
void StopOnTermination(WebServer& server);

}  // namespace quorvel
