/*
 * Serves a catalog of grids over HTTP or TLS with httplib. Bind checks the settings, builds the
 * server, wires it in Route and takes the port; Run then blocks while it answers, and Stop, called
 * from another thread, drains and ends it. A connection occupies one ConnectionQueue thread, on
 * which a request passes the pre-routing checks, then its handler, then the logger that counts it.
 * These steps hand state to each other in thread_local variables, so they rely on sharing that
 * thread. The counters and the draining flag are atomic because several threads use them.
 */
#include "serve/web_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "serve/page_assets.h"
#include "serve/points_request.h"
#include "serve/request_refused.h"
#include "serve/value_request.h"

namespace quorvel {

namespace {

using Clock = std::chrono::steady_clock;

// The request this thread is answering: when it began, and whether its
// connection is one more than the service takes.
thread_local Clock::time_point requestStart = Clock::now();
// Set by ConnectionQueue::Work before a connection is served and read by the pre-routing handler
// on the same thread, so it holds for all requests of that connection.
thread_local bool connectionOverLimit = false;
// The request was counted in flight (by the routing), to be counted out
// once answered.
thread_local bool countedInFlight = false;

constexpr const char* JsonType = "application/json";

void Answer(httplib::Response& res, int status, const std::string& json) {
  res.status = status;
  res.set_content(json, JsonType);
}

void Refuse(httplib::Response& res, const RequestRefused& refused) {
  Answer(res, refused.Status(), RefusalJson(refused));
  // A refusal before the body was read leaves it unread on the connection.
  if (refused.Status() == 413 || refused.Status() == 408 || refused.Status() == 429 ||
      refused.Status() == 503) {
    res.set_header("Connection", "close");
  }
}

// The connections as a pool of threads, one a connection, that counts them:
// a connection beyond the most is answered 429 by the routing, on a thread
// of the few kept for that, rather than left waiting unanswered.
class ConnectionQueue : public httplib::TaskQueue {
 public:
  // A limit of 256 starts 264 threads: 256 to serve and 8 to refuse. Connections beyond those wait
  // in jobs_ until a thread is free. The threads are joined only in shutdown, which must run
  // before the queue is destroyed, since destroying a joinable std::thread terminates the process.
  ConnectionQueue(int limit, std::atomic<int>& open) : limit_(limit), open_(open) {
    for (int i = 0; i < limit + SpareThreads; ++i) threads_.emplace_back([this] { Work(); });
  }
  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(fn));
    }
    // Notified after the lock is released, so the woken thread does not at once block on the
    // mutex.
    changed_.notify_one();
  }
  void shutdown() override {
    {
      // Set under the lock: otherwise a worker that has just found nothing to do, but is not yet
      // waiting, could miss the notification and sleep on, and the join would never return.
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  static constexpr int SpareThreads = 8;
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        // The connections accepted before the end are served first.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // fetch_add gives the count before this connection, hence the + 1: with a limit of 256 the
      // 256th open connection is served and the 257th is flagged. The flag is not looked at again
      // when others close, so a flagged connection stays flagged until it ends.
      connectionOverLimit = open_.fetch_add(1) + 1 > limit_;
      job();
      open_.fetch_sub(1);
    }
  }
  const int limit_;
  std::atomic<int>& open_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

// The token compared in time that does not depend on where they differ.
bool SameToken(const std::string& given, const std::string& token) {
  // The token must not be empty, as the index is taken modulo its length; the pre-routing handler
  // asks only when one is set. The modulo also keeps the index in range when the given text is
  // longer, and a difference in length alone already makes the result false.
  unsigned char difference = given.size() == token.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ token[i % token.size()]);
  }
  return difference == 0;
}

// The page, its files and the health check are open to all: the page asks
// for the token itself, and a load balancer checks health without one.
bool NeedsToken(const std::string& path) {
  return !(path == "/" || path.starts_with("/assets/") || path == "/healthz");
}

bool Authorized(const httplib::Request& req, const std::string& token) {
  const std::string header = req.get_header_value("Authorization");
  // A Bearer header decides alone: if its token is wrong, one in the query is not tried. The 7 is
  // the length of "Bearer ".
  if (header.starts_with("Bearer ")) return SameToken(header.substr(7), token);
  // <img> tiles carry no header: the page adds the token to their address.
  const auto [first, last] = req.params.equal_range("token");
  // Exactly one token parameter is accepted; a repeated one fails even if both are right.
  return first != last && std::next(first) == last && SameToken(first->second, token);
}

InterpolationMethod TileMethod(const QueryParams& params) {
  RefuseUnknownParams(params, {"method", "token"});
  const std::string* text = SingleParam(params, "method");
  if (text == nullptr) return InterpolationMethod::Bilinear;
  const std::optional<InterpolationMethod> method = MethodNamed(*text);
  if (!method) throw RequestRefused(400, "method", "unknown method " + *text);
  return *method;
}

// The route's pattern lets only digits through, and nine of them make at most 999999999, which
// fits a 32-bit int, so stoi cannot overflow. Leading zeros count towards the nine.
int TileNumber(const std::string& text, const char* field) {
  if (text.size() > 9)
    throw RequestRefused(400, field, std::string(field) + " " + text + ": too large");
  return std::stoi(text);
}

}  // namespace

bool IsLoopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address == "localhost";
}

WebServer::WebServer(const GridCatalog& catalog, const ServeSettings& settings, std::ostream& log)
    : catalog_(catalog), settings_(settings), log_(log), tiles_(settings.limits.tileCacheBytes) {}

WebServer::~WebServer() = default;

// The settings are checked before anything is opened, and a failure at any step leaves as
// ServeStartFailure. Must succeed before Run, which uses the server made here.
int WebServer::Bind() {
  const ServeSettings& s = settings_;
  if (!IsLoopback(s.bind) && s.token.empty()) {
    throw ServeStartFailure("--bind " + s.bind +
                            " lets other machines in: give --token-file FILE with a bearer "
                            "token, or bind 127.0.0.1");
  }
  if (s.tlsCert.empty() != s.tlsKey.empty()) {
    throw ServeStartFailure("TLS needs both --tls-cert and --tls-key");
  }
  if (!s.tlsCert.empty()) {
    // Opened here first because errno then tells which file fails and why; is_valid further down
    // only tells that the pair did not load.
    for (const std::string& file : {s.tlsCert, s.tlsKey}) {
      if (!std::ifstream(file)) {
        throw ServeStartFailure("TLS file " + file + ": " + std::strerror(errno));
      }
    }
    server_ = std::make_unique<httplib::SSLServer>(s.tlsCert.c_str(), s.tlsKey.c_str());
    if (!server_->is_valid()) {
      throw ServeStartFailure("TLS certificate " + s.tlsCert + " and key " + s.tlsKey +
                              " do not load as a PEM certificate and its key");
    }
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // Before binding, because the socket options set in Route are applied when the listening socket
  // is created.
  Route();
  // Cleared so that an error left by an earlier call is not reported as the reason for a failed
  // bind.
  errno = 0;
  int port = s.port;
  if (port == 0) {
    port = server_->bind_to_any_port(s.bind);
    // httplib gives a negative port on failure; both branches turn failure into 0, which no bound
    // port can be.
    if (port < 0) port = 0;
  } else if (!server_->bind_to_port(s.bind, port)) {
    port = 0;
  }
  if (port == 0) {
    const int error = errno;
    throw ServeStartFailure("cannot listen on " + s.bind + " port " + std::to_string(s.port) +
                            (error != 0 ? std::string(": ") + std::strerror(error)
                                        : std::string(": the address or port is refused")));
  }
  return port;
}

// Blocks until the server is stopped.
void WebServer::Run() { server_->listen_after_bind(); }

void WebServer::Stop() {
  // New requests are turned away while the ones in flight finish (httplib's
  // own stop would cut a result still being sent), for as long as a request
  // may take.
  draining_ = true;
  // Five seconds more than one request may take: with the default of 120 the wait ends after 125
  // s, even if some request is still unfinished.
  const auto deadline = Clock::now() + std::chrono::seconds(settings_.limits.requestSeconds + 5);
  // The count falls in the logger, which runs once a response has been written, so zero means that
  // the answers have gone out and not just that the handlers have returned.
  while (inFlight_ > 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // There is no server yet if Bind was not reached or failed early.
  if (server_) server_->stop();
}

void WebServer::Route() {
  httplib::Server& server = *server_;
  // Refers into settings_, not to a local copy, so the handlers that capture it can use it after
  // Route has returned.
  const ServeLimits& limits = settings_.limits;
  // httplib calls this when it starts listening and owns the queue it gets, deleting it after
  // shutdown.
  server.new_task_queue = [this, &limits] {
    return new ConnectionQueue(limits.maxConnections, connections_);
  };
  // Bounds one silence, not the whole request: a client that keeps sending slowly is caught by the
  // deadline in the points handler instead.
  server.set_read_timeout(limits.readSeconds, 0);
  server.set_write_timeout(limits.requestSeconds, 0);
  server.set_payload_max_length(limits.maxBodyBytes);
  server.set_keep_alive_max_count(1000000);
  // Answers go out at once: httplib writes a response's headers and body
  // apart, which Nagle's algorithm would hold for the client's delayed
  // acknowledgement (40 ms a request). Accepted connections take the
  // listening socket's options.
  server.set_socket_options([](socket_t socket) {
    // This callback takes the place of httplib's default one, so address reuse has to be asked for
    // here too; without it a restart could fail to bind while old connections linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  });

  // Runs once the headers are read, before the route is chosen and before the body is read, so a
  // refusal here costs no upload. The cheap checks on the service's state come first, then the
  // declared size, then the token.
  server.set_pre_routing_handler([this, &limits](const httplib::Request& req,
                                                 httplib::Response& res) {
    requestStart = Clock::now();
    // The flag pairs one increment with one decrement in the logger. If a request on this thread
    // never reached the logger, the next one takes over its count instead of adding another.
    if (!countedInFlight) {
      countedInFlight = true;
      ++inFlight_;
    }
    try {
      // Read after the request is counted, while Stop sets the flag before it reads the count. So
      // either this request sees the flag and is refused, or Stop sees the request and waits for
      // it.
      if (draining_) {
        throw RequestRefused(503, "", "the service is stopping");
      }
      if (connectionOverLimit) {
        throw RequestRefused(429, "",
                             "more than " + std::to_string(limits.maxConnections) +
                                 " connections at once: try again shortly");
      }
      if (req.has_header("Content-Length")) {
        const std::string length = req.get_header_value("Content-Length");
        // Eighteen digits stay below what stoull can hold, so longer text is refused unparsed, and
        // the leading "0" makes an empty header read as 0. A length equal to the limit passes. A
        // body sent without this header is measured by the points handler as it arrives.
        if (length.size() > 18 || std::stoull("0" + length) > limits.maxBodyBytes) {
          throw RequestRefused(
              413, "body", "a body of more than " + std::to_string(limits.maxBodyBytes) + " bytes");
        }
      }
      if (!settings_.token.empty() && NeedsToken(req.path) && !Authorized(req, settings_.token)) {
        res.set_header("WWW-Authenticate", "Bearer");
        throw RequestRefused(401, "Authorization", "a bearer token is needed");
      }
    } catch (const RequestRefused& refused) {
      Refuse(res, refused);
      // Refused before its body (if any) was read: the connection ends.
      res.set_header("Connection", "close");
      // Handled ends the routing here, so no endpoint sees the request; the logger still counts
      // it.
      return httplib::Server::HandlerResponse::Handled;
    } catch (const std::exception&) {
      Refuse(res, RequestRefused(400, "Content-Length", "not a number of bytes"));
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Every handler's failures, answered as JSON.
  auto guarded = [this](auto handler) {
    return [this, handler](const httplib::Request& req, httplib::Response& res) {
      try {
        handler(req, res);
      } catch (const RequestRefused& refused) {
        Refuse(res, refused);
      } catch (const std::exception& failure) {
        // The cause is logged here, since the logger's own line for a status of 500 or more gives
        // only the status.
        log_ << "quorvel-serve: " << req.method << ' ' << req.path << ": " << failure.what()
             << std::endl;
        Answer(res, 500, ErrorJson(500, failure.what()));
      }
    };
  };

  // While the service is stopping, the pre-routing handler answers this with 503 before it gets
  // here, so a load balancer can see that it should send requests elsewhere.
  server.Get("/healthz", guarded([](const httplib::Request&, httplib::Response& res) {
               res.set_content("{\"status\":\"ok\"}\n", JsonType);
             }));
  server.Get("/metrics", guarded([this](const httplib::Request&, httplib::Response& res) {
               res.set_content(metrics_.Text(), "text/plain; version=0.0.4");
             }));
  server.Get("/v1/grids", guarded([this](const httplib::Request& req, httplib::Response& res) {
               RefuseUnknownParams(req.params, {"token"});
               res.set_content(catalog_.SummariesJson(), JsonType);
             }));
  server.Get("/v1/value", guarded([this](const httplib::Request& req, httplib::Response& res) {
               res.set_content(ValueJson(catalog_, req.params), JsonType);
               // Counted after ValueJson has returned, so a refused request adds no point, while
               // one outside the grid, answered with null, does.
               metrics_.AddPoints(1);
             }));
  server.Get(R"(/v1/tiles/([^/]+)/([0-9]+)/([0-9]+)/([0-9]+)\.png)",
             guarded([this](const httplib::Request& req, httplib::Response& res) {
               const GridCatalog::Entry* entry = catalog_.Find(req.matches[1]);
               if (entry == nullptr) {
                 throw RequestRefused(404, "grid", "no grid named " + req.matches[1].str());
               }
               const InterpolationMethod method = TileMethod(req.params);
               const auto png =
                   tiles_.Tile(*entry, method, TileNumber(req.matches[2], "z"),
                               TileNumber(req.matches[3], "x"), TileNumber(req.matches[4], "y"));
               res.set_header("Cache-Control", "max-age=3600");
               res.set_content(*png, "image/png");
             }));
  // Not wrapped in guarded: anything thrown here goes to the server's exception handler below.
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    const PageAsset* page = FindPageAsset("index.html");
    if (page == nullptr) {
      res.status = 503;
      res.set_content(
          "<!doctype html><title>quorvel-serve</title><p>The page was not built: Leaflet was "
          "not installed when quorvel-serve was built (scripts/setup.sh installs it into "
          "build-deps/npm). The API under /v1/ answers as always.</p>\n",
          "text/html; charset=utf-8");
      return;
    }
    res.set_content(std::string(page->bytes), std::string(page->type) + "; charset=utf-8");
  });
  server.Get(R"(/assets/([A-Za-z0-9_.-]+))",
             guarded([](const httplib::Request& req, httplib::Response& res) {
               const PageAsset* asset = FindPageAsset(req.matches[1].str());
               // The page itself is served only at "/", so its name is refused here like an
               // unknown one. The pattern has no slash, which leaves only names without folders.
               if (asset == nullptr || asset->name == "index.html") {
                 throw RequestRefused(404, "path", "no such file of the page");
               }
               res.set_header("Cache-Control", "max-age=3600");
               res.set_content(std::string(asset->bytes),
                               std::string(asset->type) + "; charset=utf-8");
             }));

  // Taking a ContentReader makes httplib call this before the body is read, so a missing grid or a
  // bad parameter is refused without waiting for the rows. The body then passes through PointsBody
  // piece by piece, and the text it produces is held until all of it has been converted.
  server.Post("/v1/points", [this, &limits](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
    try {
      const std::string* name = SingleParam(req.params, "grid");
      if (name == nullptr) throw RequestRefused(400, "grid", "grid is missing");
      const GridCatalog::Entry* entry = catalog_.Find(*name);
      if (entry == nullptr) throw RequestRefused(404, "grid", "no grid named " + *name);
      const PointsQuery query = ReadPointsQuery(req.params);
      PointsBody body(entry->grid, query, limits.maxRows);
      // The result in the pieces it was written in, sent one after another:
      // never copied into one string.
      auto out = std::make_shared<std::vector<std::string>>();
      std::string written;
      auto keep = [&] {
        if (!written.empty()) out->push_back(std::move(written));
        // A moved-from string has unspecified contents, so it is emptied before it is written to
        // again.
        written.clear();
      };
      // A failure while the body arrives stops the reading; it is raised
      // once the reader has returned.
      std::exception_ptr failure;
      std::size_t received = 0;
      const auto deadline = requestStart + std::chrono::seconds(limits.requestSeconds);
      reader([&](const char* data, std::size_t size) {
        try {
          received += size;
          // Counts the bytes that really arrive, which is what holds a chunked body, with no
          // declared length, to the limit.
          if (received > limits.maxBodyBytes) {
            throw RequestRefused(
                413, "body",
                "a body of more than " + std::to_string(limits.maxBodyBytes) + " bytes");
          }
          // Checked only when data comes in; a connection gone silent ends through the read
          // timeout.
          if (Clock::now() > deadline) {
            throw RequestRefused(
                408, "body",
                "the request took more than " + std::to_string(limits.requestSeconds) + " s");
          }
          body.Take(data, size, written);
          keep();
          return true;
        } catch (...) {
          failure = std::current_exception();
          return false;
        }
      });
      if (failure) std::rethrow_exception(failure);
      // Finish can still add to written, hence the second keep.
      body.Finish(written);
      keep();
      // The counts are final only now, and the headers carrying them must go out before the body;
      // this is why sending does not start while rows are still arriving.
      metrics_.AddPoints(body.Rows());
      res.set_header("X-Quorvel-Rows", std::to_string(body.Rows()));
      res.set_header("X-Quorvel-With-Values", std::to_string(body.WithValues()));
      res.set_header("X-Quorvel-Outside", std::to_string(body.Outside()));
      // The result goes back in chunks as the connection takes them.
      res.set_chunked_content_provider(
          query.table.out == PointLayout::Csv ? "text/csv; charset=utf-8"
                                              : "text/plain; charset=utf-8",
          [out, piece = std::size_t{0}, sent = std::size_t{0}](std::size_t,
                                                               httplib::DataSink& sink) mutable {
            // Each call sends at most 262144 bytes: a piece of 600000 goes out as 262144, 262144
            // and 75712. The provider runs after the handler has returned, so it holds the pieces
            // by shared_ptr, and copies of the lambda share them instead of duplicating the text.
            constexpr std::size_t Chunk = 1 << 18;
            // Also true on the first call when there was no output, which then ends as an empty
            // body.
            if (piece == out->size()) {
              sink.done();
              return true;
            }
            const std::string& bytes = (*out)[piece];
            const std::size_t size = std::min(Chunk, bytes.size() - sent);
            if (!sink.write(bytes.data() + sent, size)) return false;
            sent += size;
            if (sent == bytes.size()) {
              // Sent: its memory goes back at once.
              std::string().swap((*out)[piece]);
              ++piece;
              sent = 0;
            }
            return true;
          });
    } catch (const RequestRefused& refused) {
      Refuse(res, refused);
      // A body left unread ends the connection.
      res.set_header("Connection", "close");
    } catch (const std::bad_alloc&) {
      // Caught ahead of std::exception, its base class, which would otherwise answer 500.
      Answer(res, 503, ErrorJson(503, "out of memory for this request"));
      res.set_header("Connection", "close");
    } catch (const std::exception& failure) {
      log_ << "quorvel-serve: POST /v1/points: " << failure.what() << std::endl;
      Answer(res, 500, ErrorJson(500, failure.what()));
      res.set_header("Connection", "close");
    }
  });

  // What httplib answers itself (no route, a request it cannot read) as JSON.
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // httplib calls this for any error status, the refusals made above included; those already
    // have a body and are left as they are.
    if (!res.body.empty() || res.is_chunked_content_provider_) return;
    const std::string reason = res.status == 404   ? "no such endpoint: " + req.path
                               : res.status == 413 ? std::string("the body is too large")
                                                   : "the request was refused";
    Answer(res, res.status, ErrorJson(res.status, reason));
  });
  server.set_exception_handler(
      [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr failure) {
        std::string what = "unknown failure";
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        log_ << "quorvel-serve: " << req.method << ' ' << req.path << ": " << what << std::endl;
        Answer(res, 500, ErrorJson(500, what));
      });
  // Runs after the response is written, so the time covers the arrival of the body, the work and
  // the sending. The flag is tested because httplib can answer a request it could not read without
  // the pre-routing handler, and the count must not then fall below zero.
  server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const double seconds = std::chrono::duration<double>(Clock::now() - requestStart).count();
    metrics_.Count(ServeMetrics::EndpointOf(req.path), res.status, seconds);
    if (countedInFlight) {
      countedInFlight = false;
      --inFlight_;
    }
    if (res.status >= 500) {
      log_ << "quorvel-serve: " << req.method << ' ' << req.path << ": " << res.status << std::endl;
    }
  });
}

void StopOnTermination(WebServer& server) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Blocked, the signals stay pending for sigwait to collect; unblocked, their default action
  // would end the process at once.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // The thread is detached and keeps a reference, so the server must outlive any wait for a
  // signal. It takes one signal and ends; a second one during the drain stays blocked and does not
  // hurry it.
  std::thread([&server, signals] {
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
  }).detach();
}

}  // namespace quorvel
