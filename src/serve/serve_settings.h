#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// The limits every request is held to; beyond each, a clear refusal as JSON
// (413 for a body or rows, 408 for time, 429 for connections).
struct ServeLimits {
  std::size_t maxBodyBytes = 256u << 20;
  std::int64_t maxRows = 5'000'000;
  int maxConnections = 256;
  int requestSeconds = 120;
  // The time a connection may be silent while a request arrives.
  int readSeconds = 10;
  std::size_t tileCacheBytes = 64u << 20;
};

// How the service listens: the address (loopback unless told otherwise),
// the port (0 for any free one), the bearer token (empty for none) and a
// certificate and key for TLS (empty for plain HTTP).
struct ServeSettings {
  std::string bind = "127.0.0.1";
  int port = 8080;
  std::string token;
  std::string tlsCert, tlsKey;
  ServeLimits limits;
};

// Whether an address reaches only this machine (127.x.x.x, ::1, localhost).
bool IsLoopback(const std::string& address);

}  // namespace quorvel
