/*
 * Runs the service from arguments to exit status: help and version end with 0, a wrong call with
 * 2, a refused catalog or failed start with 1. Otherwise the grids are opened, the server is
 * bound, its address is printed and it runs until stopped.
 */
#include "serve/serve_main.h"

#include "serve/grid_catalog.h"
#include "serve/serve_arguments.h"
#include "serve/web_server.h"

namespace quorvel {

int RunServe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ServeCall call = ParseServeArguments(args);
  switch (call.road) {
    case ServeCall::Road::Help:
      out << ServeUsage() << std::flush;
      return 0;
    case ServeCall::Road::Version:
      out << ServeVersion() << std::flush;
      return 0;
    case ServeCall::Road::Wrong:
      err << "quorvel-serve: " << call.wrong << "\n\n" << ServeUsage() << std::flush;
      return 2;
    case ServeCall::Road::Serve:
      break;
  }
  try {
    // Declared before the server, so destroyed after it.
    const GridCatalog catalog = GridCatalog::Open(call.grids, err, call.bands);
    WebServer server(catalog, call.settings, err);
    // Before the server's threads start: they take the blocked signals.
    StopOnTermination(server);
    // Bound before the address is printed, since with --port 0 the number is known only from here.
    const int port = server.Bind();
    const bool tls = !call.settings.tlsCert.empty();
    out << "quorvel-serve: " << catalog.Entries().size()
        << (catalog.Entries().size() == 1 ? " grid" : " grids") << " on "
        << (tls ? "https://" : "http://")
        << (call.settings.bind.find(':') != std::string::npos ? "[" + call.settings.bind + "]"
                                                              : call.settings.bind)
        << ':' << port << "/" << std::endl;
    server.Run();
    out << "quorvel-serve: stopped" << std::endl;
    return 0;
  } catch (const CatalogRefused& refused) {
    err << "error: " << refused.what() << std::endl;
  } catch (const ServeStartFailure& failure) {
    err << "error: " << failure.what() << std::endl;
  }
  return 1;
}

}  // namespace quorvel
