/*
 * Turns the command line into a ServeCall in one pass from left to right. Parse fills the grids,
 * their bands and the settings as it meets each argument, so order matters for --band, --, --help
 * and for which fault is told. A value that cannot be used raises std::invalid_argument, which
 * ParseServeArguments turns into a call on the Wrong road; an unknown option or a missing grid
 * sets the reason directly. The road is Wrong from the start and becomes Serve only once the whole
 * line has been read.
 */
#include "serve/serve_arguments.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "command_files/command_file.h"

namespace quorvel {

namespace {

// Reads the whole text as a decimal number from least to most, both allowed. from_chars takes no
// leading blank or plus sign and stops at the first character that does not fit, so the end is
// compared too: "80a" stops at the a and is refused. Empty text and a number too large for long
// long come back as an error.
long long WholeNumber(const std::string& option, const std::string& text, long long least,
                      long long most) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
    throw std::invalid_argument(option + " " + text + ": a whole number from " +
                                std::to_string(least) + " to " + std::to_string(most));
  }
  return value;
}

std::string ReadToken(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::invalid_argument("--token-file " + file + ": " + std::strerror(errno));
  std::string token;
  std::getline(in, token);
  // Blanks, and the CR of a CRLF line end, go from both ends; those inside stay. Two spaces, 20
  // characters and a CR give first 2 and last 21, so substr(2, 20).
  const std::size_t first = token.find_first_not_of(" \t\r");
  const std::size_t last = token.find_last_not_of(" \t\r");
  // A blank line has no first position, and substr from npos would throw std::out_of_range, which
  // ParseServeArguments does not catch. It becomes an empty token instead, refused by the length
  // check.
  token = first == std::string::npos ? "" : token.substr(first, last - first + 1);
  if (token.size() < 16) {
    throw std::invalid_argument("--token-file " + file +
                                ": its first line holds no token of 16 characters or more");
  }
  return token;
}

ServeCall Parse(const std::vector<std::string>& args) {
  ServeCall call;
  ServeSettings& s = call.settings;
  ServeLimits& l = s.limits;
  bool optionsEnded = false;
  std::int32_t band = 0;  // --band's, for the grid after it
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    // Matches both spellings, --port=80 and --port 80, and leaves the text in value. The second
    // moves i on, so that the loop does not meet the value as an argument of its own; the next
    // argument is taken even if it starts with a dash.
    auto valued = [&](const char* option) {
      const std::string name = option;
      if (arg.starts_with(name + "=")) {
        value = arg.substr(name.size() + 1);
        return true;
      }
      if (arg != name) return false;
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
      value = args[++i];
      return true;
    };
    // After -- every argument is a grid, so a file named -x.gtx can be given. An empty argument
    // comes in here as well, to be refused before its first character is looked at.
    if (optionsEnded || arg.empty() || arg[0] != '-') {
      if (arg.empty()) throw std::invalid_argument("an empty grid argument");
      call.grids.push_back(arg);
      // One entry for each grid keeps bands in step with grids, and a band is used up by its grid:
      // --band 3 a.nc b.gtx gives 3 and 0.
      call.bands.push_back(band);
      band = 0;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once: what follows is not looked at, but a fault before it has already ended
      // the reading.
      call.road = ServeCall::Road::Help;
      return call;
    } else if (arg == "--version") {
      call.road = ServeCall::Road::Version;
      return call;
    } else if (valued("--band")) {
      if (band != 0) throw std::invalid_argument("--band given twice before one grid");
      band = BandNumber(value);
    } else if (valued("--bind")) {
      if (value.empty()) throw std::invalid_argument("--bind needs an address");
      s.bind = value;
    } else if (valued("--port")) {
      s.port = static_cast<int>(WholeNumber("--port", value, 0, 65535));
    } else if (valued("--token-file")) {
      call.tokenFile = value;
      // The token is read while parsing, so a file that cannot be used makes the call wrong before
      // any grid is opened.
      s.token = ReadToken(value);
    } else if (valued("--tls-cert")) {
      s.tlsCert = value;
    } else if (valued("--tls-key")) {
      s.tlsKey = value;
    } else if (valued("--max-body-mb")) {
      // Megabytes to bytes by a shift of 20 bits, after the cast: 256 becomes 268435456.
      l.maxBodyBytes = static_cast<std::size_t>(WholeNumber("--max-body-mb", value, 1, 65536))
                       << 20;
    } else if (valued("--max-rows")) {
      l.maxRows = WholeNumber("--max-rows", value, 1, 1'000'000'000'000);
    } else if (valued("--max-connections")) {
      l.maxConnections = static_cast<int>(WholeNumber("--max-connections", value, 1, 4096));
    } else if (valued("--request-seconds")) {
      l.requestSeconds = static_cast<int>(WholeNumber("--request-seconds", value, 1, 86400));
    } else if (valued("--tile-cache-mb")) {
      l.tileCacheBytes = static_cast<std::size_t>(WholeNumber("--tile-cache-mb", value, 0, 65536))
                         << 20;
    } else {
      call.wrong = "unknown option " + arg;
      return call;
    }
  }
  if (call.grids.empty()) {
    call.wrong = "no grid file";
    return call;
  }
  if (band != 0) {
    call.wrong = "--band chooses the band of the grid after it, and no grid follows it";
    return call;
  }
  call.road = ServeCall::Road::Serve;
  return call;
}

}  // namespace

ServeCall ParseServeArguments(const std::vector<std::string>& args) {
  try {
    return Parse(args);
  } catch (const std::invalid_argument& wrong) {
    // A fresh call, its road Wrong by default: no grid, setting or token read before the fault is
    // passed on.
    ServeCall call;
    call.wrong = wrong.what();
    return call;
  }
}

const std::string& ServeUsage() {
  // Built at the first call and kept, so the reference stays valid. The numbers in the text are
  // written by hand: a changed limit in Parse or a changed default must be changed here too.
  static const std::string usage =
      "usage: quorvel-serve [OPTIONS] GRID...\n"
      "\n"
      "Serves the grids, each opened once at start-up, over HTTP: a map page at /,\n"
      "and the API under /v1/. A GRID is a file (named by its stem: egm96_15.gtx is\n"
      "egm96_15) or NAME=FILE.\n"
      "\n"
      "  GET  /v1/grids                     every grid's summary (as --info tells it)\n"
      "  GET  /v1/value?grid=G&lat=..&lon=..[&method=bilinear|bicubic][&h=..|&H=..]\n"
      "  POST /v1/points?grid=G&in=csv|xyz[&out=..&lat=..&lon=..&height=..\n"
      "       &value-name=..&decimals=..&to-orthometric&to-ellipsoidal&no-header\n"
      "       &allow-ragged&method=..]   a CSV or xyz body, answered with the bytes\n"
      "                                  quorvel-batch --in ... GRID FILE - writes\n"
      "  GET  /v1/tiles/G/Z/X/Y.png         the grid's shading, Leaflet's EPSG:4326 tiles\n"
      "  GET  /healthz, GET /metrics        health, and Prometheus metrics\n"
      "\n"
      "Options:\n"
      "  --band N             reads band N, from 1, of the GRID after it, a file that\n"
      "                       holds several (a netCDF variable with a time dimension);\n"
      "                       such a file is refused without it\n"
      "  --bind ADDR          the address to listen on (default 127.0.0.1); any other\n"
      "                       than loopback needs --token-file\n"
      "  --port N             the port (default 8080; 0 for any free one, printed)\n"
      "  --token-file FILE    a bearer token (the file's first line, 16 characters or\n"
      "                       more) every request but /, /assets/ and /healthz gives:\n"
      "                       Authorization: Bearer TOKEN\n"
      "  --tls-cert FILE, --tls-key FILE\n"
      "                       HTTPS with the PEM certificate and its key\n"
      "  --max-body-mb N      the largest body (default 256), else 413\n"
      "  --max-rows N         the most rows of a body (default 5000000), else 413\n"
      "  --max-connections N  connections at once (default 256), else 429\n"
      "  --request-seconds N  the longest time for a request (default 120), else 408\n"
      "  --tile-cache-mb N    memory for tiles drawn already (default 64)\n"
      "  --help, --version\n"
      "\n"
      "SIGTERM (or Ctrl-C) finishes the requests in flight and exits with status 0.\n"
      "Exit status: 0 after a stop, 1 when a grid did not open or the service could\n"
      "not start, 2 for a wrong call.\n";
  return usage;
}

// The literals are joined when compiled, so QUORVEL_VERSION must be defined as a string literal.
const char* ServeVersion() { return "quorvel-serve " QUORVEL_VERSION "\n"; }

}  // namespace quorvel
