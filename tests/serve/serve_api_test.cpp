// quorvel-serve's endpoints over real HTTP on loopback: the answers a user
// gets, and every error status with the field it names.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "serve/serve_arguments.h"
#include "serve_fixture.h"
#include "support/grid_files.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using nlohmann::json;
using testing::RunningServer;

// Checks that an answer came and is labelled as JSON before parsing it. The checks are EXPECT ones
// because gtest's ASSERT macros need a function returning void; without an answer a null value is
// returned, and the caller's own checks then fail. A body that is not JSON makes parse throw.
json Json(const httplib::Result& result) {
  EXPECT_TRUE(result) << "no answer";
  if (!result) return {};
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << result->body;
  return json::parse(result->body);
}

// A field's text inside a CSV file's quotes.
std::string Quoted(const std::string& text) {
  std::string quoted;
  // Doubles each quote mark as CSV asks, so 45°30'00"N becomes 45°30'00""N. The caller adds the
  // enclosing quotes. Both branches build a string so that the conditional has one type.
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted;
}

// One server answers all tests of this suite, which saves a start for each but lets its counters
// and drawn tiles carry over from test to test. A test here must therefore compare counts before
// and after, not expect absolute numbers.
class ServeApiTest : public ::testing::Test {
 protected:
  // gtest calls this once before the suite's first test and the matching teardown after its last,
  // so the pointer is valid in every test body but not in static initialisation.
  static void SetUpTestSuite() { server = new RunningServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  static RunningServer* server;
};
RunningServer* ServeApiTest::server = nullptr;

// The summaries are what quorvel-batch --info prints of each grid.
TEST_F(ServeApiTest, GridsAreSummarisedAsInfoTellsThem) {
  // Runs the batch program on the same file and looks in its output for the served numbers,
  // printed in the same layout. A change to the column widths or decimals of --info therefore has
  // to be made here as well.
  auto client = server->Client();
  const auto result = client.Get("/v1/grids");
  ASSERT_EQ(result->status, 200);
  // The checks below go by position, so the order in which the server lists its grids matters too.
  const json grids = Json(result);
  ASSERT_EQ(grids.size(), 2u);
  EXPECT_EQ(grids[0]["name"], "grid");
  EXPECT_EQ(grids[1]["name"], "nine");
  const std::string command =
      std::string(QUORVEL_BATCH_PROGRAM) + " --info " + testing::ExampleFile("grid.txt");
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  // The buffer is not ended by a zero byte, so exactly the n bytes read are appended; a read of 0
  // bytes ends the loop.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  char expected[512];
  // The four bounds are searched for as one block, so their order, labels and spacing count as
  // well as the numbers. The served values need to agree only to the six decimals printed.
  std::snprintf(expected, sizeof expected,
                "south       %14.6f\nnorth       %14.6f\nwest        %14.6f\neast        %14.6f\n",
                grids[0]["south"].get<double>(), grids[0]["north"].get<double>(),
                grids[0]["west"].get<double>(), grids[0]["east"].get<double>());
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  char extremes[256];
  std::snprintf(extremes, sizeof extremes, "minimum     %14.4f\nmaximum     %14.4f\n",
                grids[0]["minimum"].get<double>(), grids[0]["maximum"].get<double>());
  EXPECT_NE(text.find(extremes), std::string::npos) << text;
  // With nodes on both edges, 45 to 47 and 13 to 16 degrees in half-degree steps give 2 / 0.5 + 1
  // = 5 rows and 3 / 0.5 + 1 = 7 columns.
  EXPECT_EQ(grids[0]["rows"], 5);
  EXPECT_EQ(grids[0]["columns"], 7);
  EXPECT_EQ(grids[0]["format"], "text");
  // The file's name only: no path of the server's is told.
  EXPECT_EQ(grids[0]["file"], "grid.txt");
}

// One point: decimal or D M S, a height either way, both methods, a point
// outside; the values the CSV road writes for the same row.
TEST_F(ServeApiTest, ValuesAreTheCsvRoadsValues) {
  // One point written twice: as a percent-encoded query and as the plain fields of a CSV row. Both
  // must mean the same point, as nothing here derives one from the other.
  struct Case {
    std::string query;
    std::string csvOptions;  // "" or a conversion
    std::string lat, lon, height;
  };
  // %C2%B0 is the degree sign in UTF-8 and %22 a quote mark. The forms stand for decimal degrees:
  // 46:07:30N is 46 + 7/60 + 30/3600 = 46.125. The case of the letter h matters: h is given to get
  // H, and H to get h.
  const Case cases[] = {
      {"lat=45.5&lon=15.25", "", "45.5", "15.25", ""},
      {"lat=45%C2%B030'00%22N&lon=15d15mE", "", "45°30'00\"N", "15d15mE", ""},
      {"lat=46:07:30N&lon=14.5&h=43.674", "--to-orthometric", "46:07:30N", "14.5", "43.674"},
      {"lat=46.75&lon=13.1&H=1160.6035", "--to-ellipsoidal", "46.75", "13.1", "1160.6035"},
      {"lat=46.75&lon=13.1&method=bicubic", "", "46.75", "13.1", ""},
      {"lat=45.123456789&lon=13.987654321&method=bicubic&decimals=7", "", "45.123456789",
       "13.987654321", ""},
  };
  auto client = server->Client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const auto result = client.Get("/v1/value?grid=grid&" + c.query);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const json body = Json(result);
    std::vector<std::string> options = {"--in", "csv", "--out", "xyz"};
    // The heading of the height column follows the conversion: h for --to-orthometric, H for the
    // other. The third case becomes the heading lat,lon,h over the row "46:07:30N",14.5,43.674.
    // Only the latitude is quoted, as it is the field that can hold a quote mark.
    std::string csv = "lat,lon" +
                      std::string(c.height.empty()                     ? ""
                                  : c.csvOptions == "--to-orthometric" ? ",h"
                                                                       : ",H") +
                      "\n\"" + Quoted(c.lat) + "\"," + c.lon +
                      (c.height.empty() ? "" : "," + c.height) + "\n";
    if (!c.csvOptions.empty()) options.push_back(c.csvOptions);
    // The batch options are picked out of the query's text. A case with another method or number
    // of decimals needs its own branch here, or the two programs would be compared under different
    // settings.
    if (c.query.find("bicubic") != std::string::npos) {
      options.insert(options.end(), {"--method", "bicubic"});
    }
    if (c.query.find("decimals=7") != std::string::npos) {
      options.insert(options.end(), {"--decimals", "7"});
    }
    const testing::BatchOutcome batch =
        testing::RunBatchProgram(options, testing::ExampleFile("grid.txt"), csv);
    ASSERT_EQ(batch.status, 0) << batch.err;
    // xyz: lon lat [converted height] N.
    std::istringstream fields(batch.out);
    std::string lon, lat, height, n;
    fields >> lon >> lat;
    // The height column is there only when a conversion was asked for; reading it regardless would
    // take N for the height and leave n empty.
    if (!c.height.empty()) fields >> height;
    fields >> n;
    // The batch output is rounded text, and this comparison allows only a few units in the last
    // place of a double. The server must therefore round its numbers to the same decimals, not
    // send them in full precision.
    EXPECT_DOUBLE_EQ(body["N"].get<double>(), std::stod(n));
    EXPECT_DOUBLE_EQ(body["lat"].get<double>(), std::stod(lat));
    EXPECT_DOUBLE_EQ(body["lon"].get<double>(), std::stod(lon));
    if (c.csvOptions == "--to-orthometric") {
      EXPECT_DOUBLE_EQ(body["H"].get<double>(), std::stod(height));
    }
    if (c.csvOptions == "--to-ellipsoidal") {
      EXPECT_DOUBLE_EQ(body["h"].get<double>(), std::stod(height));
    }
  }
}

// A point outside is a valid question with no value, so the status is 200 and not an error.
// Latitude 48.2 lies north of the grid's edge at 47. H is null as well because it cannot be worked
// out from h without N.
TEST_F(ServeApiTest, APointOutsideIsNullWithItsReason) {
  auto client = server->Client();
  const auto result = client.Get("/v1/value?grid=grid&lat=48.2&lon=14&h=301.9");
  ASSERT_EQ(result->status, 200);
  const json body = Json(result);
  EXPECT_TRUE(body["N"].is_null());
  EXPECT_TRUE(body["H"].is_null());
  EXPECT_EQ(body["reason"], "point outside grid area");
}

// Every refusal names its field and why, with its status.
TEST_F(ServeApiTest, RefusalsNameTheFieldAndTheReason) {
  struct Case {
    std::string query;
    int status;
    std::string field, words;
  };
  // Only a grid name that is not served gives 404; a missing or malformed parameter gives 400. The
  // point 1, 1 lies outside the grid, which alone would be answered with 200, so a 400 here comes
  // from the parameters. A repeated parameter is refused rather than one of the two being picked,
  // and when h and H are both given the field named is H.
  const Case cases[] = {
      {"grid=none&lat=1&lon=1", 404, "grid", "no grid named none"},
      {"lat=1&lon=1", 400, "grid", "grid is missing"},
      {"grid=grid&lon=1", 400, "lat", "lat is missing"},
      {"grid=grid&lat=91&lon=1", 400, "lat", "a latitude outside -90 to 90 degrees"},
      {"grid=grid&lat=1&lon=361", 400, "lon", "outside"},
      {"grid=grid&lat=15E&lon=1", 400, "lat", "a hemisphere letter E in a latitude"},
      {"grid=grid&lat=46%C2%B061'&lon=1", 400, "lat", "minutes not under 60"},
      {"grid=grid&lat=1&lon=1&h=x", 400, "h", "\"x\""},
      {"grid=grid&lat=1&lon=1&h=1&H=2", 400, "H", "give h or H, not both"},
      {"grid=grid&lat=1&lon=1&method=nearest", 400, "method", "unknown method nearest"},
      {"grid=grid&lat=1&lat=2&lon=1", 400, "lat", "lat given twice"},
      {"grid=grid&lat=1&lon=1&latitude=3", 400, "latitude", "unknown parameter latitude"},
      {"grid=grid&lat=1&lon=1&decimals=13", 400, "decimals", "from 0 to 12"},
      {"grid=grid&lat=&lon=1", 400, "lat", ""},
  };
  auto client = server->Client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const auto result = client.Get("/v1/value?" + c.query);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    const json body = Json(result);
    // The status is repeated in the body, so a reader of the JSON alone can still tell 404 from
    // 400.
    EXPECT_EQ(body["status"], c.status);
    EXPECT_EQ(body["field"], c.field);
    // Looks for the words anywhere in the message, which leaves the rest of its wording free to
    // change.
    EXPECT_NE(body["error"].get<std::string>().find(c.words), std::string::npos) << body;
  }
}

// The tiles: PNG pictures of the shading, clear outside the grid, kept once
// drawn; a tile beyond its zoom or of no grid refused.
TEST_F(ServeApiTest, TilesArePngPicturesOfTheShading) {
  auto client = server->Client();
  // Zoom 3: tiles of 22.5 degrees; the example grid (45-47 N, 13-16 E) lies
  // in column 8 (0-22.5 E), row 1 (67.5-45 N).
  const auto tile = client.Get("/v1/tiles/grid/3/8/1.png");
  ASSERT_EQ(tile->status, 200);
  EXPECT_EQ(tile->get_header_value("Content-Type"), "image/png");
  ASSERT_GT(tile->body.size(), 8u);
  // The eight bytes that start every PNG file; they hold no zero byte, so the literal is compared
  // in full.
  EXPECT_EQ(tile->body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // A tile far from the grid is all clear: far smaller than one shaded.
  const auto empty = client.Get("/v1/tiles/grid/3/0/0.png");
  ASSERT_EQ(empty->status, 200);
  EXPECT_LT(empty->body.size(), tile->body.size());
  // The same tile asked for again must be the same picture to the byte, while the other method
  // must give a different one. A tile kept without regard to its method would fail the second
  // check.
  EXPECT_EQ(client.Get("/v1/tiles/grid/3/8/1.png")->body, tile->body);
  EXPECT_NE(client.Get("/v1/tiles/grid/3/8/1.png?method=bicubic")->body, tile->body);

  // At zoom 3 there are 360 / 22.5 = 16 columns and 180 / 22.5 = 8 rows, so x ends at 15 and y at
  // 7, and 16 and 8 are the first refused. 99999999999 does not fit in 32 bits and must be refused
  // as x, not wrapped round to some valid column.
  const struct {
    std::string path;
    int status;
    std::string field;
  } refused[] = {
      {"/v1/tiles/grid/3/16/0.png", 400, "x"},
      {"/v1/tiles/grid/3/0/8.png", 400, "y"},
      {"/v1/tiles/grid/23/0/0.png", 400, "z"},
      {"/v1/tiles/grid/3/99999999999/0.png", 400, "x"},
      {"/v1/tiles/none/0/0/0.png", 404, "grid"},
      {"/v1/tiles/grid/0/0/0.png?method=x", 400, "method"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path);
    const auto result = client.Get(r.path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, r.status);
    EXPECT_EQ(Json(result)["field"], r.field);
  }
  // A name that looks like a path is no grid and reaches no file.
  for (const char* path : {"/v1/tiles/..%2F..%2Fetc%2Fpasswd/0/0/0.png", "/v1/tiles/../0/0/0.png",
                           "/assets/..%2Fserve_fixture.h", "/assets/../../etc/passwd"}) {
    SCOPED_TRACE(path);
    const auto result = client.Get(path);
    ASSERT_TRUE(result);
    // Any error status will do, since such a path may be refused at different stages, as an
    // unknown grid or as an unknown address.
    EXPECT_GE(result->status, 400);
    // Entries of a Unix password file start with a user name and a colon, so this text would show
    // that the file's contents had been sent.
    EXPECT_EQ(result->body.find("root:"), std::string::npos);
  }
}

TEST_F(ServeApiTest, HealthMetricsAndUnknownEndpoints) {
  auto client = server->Client();
  const auto health = client.Get("/healthz");
  ASSERT_EQ(health->status, 200);
  EXPECT_EQ(Json(health)["status"], "ok");

  // A first reading to subtract: the server is shared, so earlier tests may already have raised
  // these counters.
  const auto before = client.Get("/metrics");
  ASSERT_EQ(before->status, 200);
  client.Get("/v1/value?grid=grid&lat=45.5&lon=15.25");
  client.Get("/v1/value?grid=grid&lat=x&lon=15.25");
  // Counters that rose by the requests between, and the histogram's parts.
  auto counter = [](const std::string& metrics, const std::string& name) {
    // The line break before the name and the space after it make the match a whole sample name,
    // not part of a longer one or of a comment line. The value starts after the name and those two
    // characters, hence the + 2.
    const std::size_t at = metrics.find("\n" + name + " ");
    // A counter that is not listed gives -1, not 0. The differences below therefore come out right
    // only if the counter is already printed in the first reading.
    return at == std::string::npos ? -1.0 : std::stod(metrics.substr(at + name.size() + 2));
  };
  // A request is counted once its answer has gone, on its connection's own
  // thread: the counts are looked at again until both requests are in.
  const std::string requests = "quorvel_requests_total{endpoint=\"value\"}";
  std::string text;
  // Gives up after 200 tries 10 ms apart, about two seconds, so a count that never arrives fails
  // the checks below instead of hanging the test.
  for (int attempt = 0; attempt < 200; ++attempt) {
    text = client.Get("/metrics")->body;
    if (counter(text, requests) - counter(before->body, requests) >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(counter(text, "quorvel_requests_total{endpoint=\"value\"}") -
                counter(before->body, "quorvel_requests_total{endpoint=\"value\"}"),
            2);
  // Of the two requests the one with lat=x is an error. It counts as a request and as an error but
  // not as a point, which gives the differences 2, 1 and 1.
  EXPECT_EQ(counter(text, "quorvel_errors_total{endpoint=\"value\"}") -
                counter(before->body, "quorvel_errors_total{endpoint=\"value\"}"),
            1);
  EXPECT_EQ(counter(text, "quorvel_points_total") - counter(before->body, "quorvel_points_total"),
            1);
  // The +Inf bucket of a Prometheus histogram counts every observation. It is compared with at
  // least 2, not exactly, because earlier requests of the suite are in it too.
  EXPECT_GE(counter(text, "quorvel_request_seconds_bucket{endpoint=\"value\",le=\"+Inf\"}"), 2);
  EXPECT_NE(text.find("# TYPE quorvel_request_seconds histogram"), std::string::npos);

  // An address the server does not know still gets a JSON body with its status, like the refusals
  // of known endpoints.
  const auto unknown = client.Get("/v2/value");
  ASSERT_EQ(unknown->status, 404);
  EXPECT_EQ(Json(unknown)["status"], 404);
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  // Built with Leaflet the page is there; without it, it says so.
  if (page->status == 200) {
    EXPECT_NE(page->body.find("assets/leaflet.js"), std::string::npos);
    EXPECT_EQ(client.Get("/assets/leaflet.js")->status, 200);
  } else {
    EXPECT_EQ(page->status, 503);
    EXPECT_NE(page->body.find("not built"), std::string::npos);
  }
}

// With a token every endpoint but the page and the health check asks for it.
TEST(ServeTokenTest, ABearerTokenIsAskedForBeyondThePage) {
  ServeSettings settings;
  settings.token = "correct-horse-battery-staple";
  // A server of its own, as the token is part of the settings a server starts with and the shared
  // one would refuse the other tests.
  RunningServer server(settings);
  auto client = server.Client();
  const auto refused = client.Get("/v1/grids");
  ASSERT_EQ(refused->status, 401);
  EXPECT_EQ(Json(refused)["field"], "Authorization");
  EXPECT_EQ(refused->get_header_value("WWW-Authenticate"), "Bearer");
  // A wrong token gets the same status as none at all.
  EXPECT_EQ(client.Get("/v1/grids", {{"Authorization", "Bearer wrong"}})->status, 401);
  EXPECT_EQ(client.Get("/v1/grids", {{"Authorization", "Bearer " + settings.token}})->status, 200);
  EXPECT_EQ(client.Get("/metrics")->status, 401);
  // Tiles are pictures a page asks for without headers: the token in the
  // query does.
  EXPECT_EQ(client.Get("/v1/tiles/grid/0/1/0.png?token=" + settings.token)->status, 200);
  EXPECT_EQ(client.Get("/v1/tiles/grid/0/1/0.png")->status, 401);
  // The token is asked for on POST requests too, not only on GET.
  EXPECT_EQ(client.Post("/v1/points?grid=grid&in=xyz", "15 46\n", "text/plain")->status, 401);
  EXPECT_EQ(client.Get("/healthz")->status, 200);
  // Compared with 401 only, because the page answers 200 or 503 depending on whether it was built
  // with Leaflet.
  EXPECT_NE(client.Get("/")->status, 401);
}

TEST(ServeStartTest, BeyondLoopbackATokenIsRequired) {
  std::ostringstream log;
  const GridCatalog catalog = GridCatalog::Open({testing::ExampleFile("grid.txt")}, log);
  ServeSettings settings;
  settings.bind = "0.0.0.0";
  settings.port = 0;
  WebServer server(catalog, settings, log);
  // Caught by hand instead of with EXPECT_THROW because the message is checked too: it must name
  // the option that puts things right.
  try {
    server.Bind();
    FAIL() << "bound beyond loopback without a token";
  } catch (const ServeStartFailure& failure) {
    EXPECT_NE(std::string(failure.what()).find("--token-file"), std::string::npos);
  }
}

TEST(ServeStartTest, GridsAreNamedAndRefusedInWords) {
  std::ostringstream log;
  // A name before the equals sign replaces the one taken from the file name, so the grid is found
  // as geoid and no longer as grid.
  const GridCatalog catalog = GridCatalog::Open({"geoid=" + testing::ExampleFile("grid.txt")}, log);
  ASSERT_NE(catalog.Find("geoid"), nullptr);
  EXPECT_EQ(catalog.Find("grid"), nullptr);
  // The first entry gives one file twice without names, so both would be called grid. The last is
  // a file of the examples that exists but holds no grid, and it is refused in the same words as a
  // missing one.
  const struct {
    std::vector<std::string> grids;
    std::string words;
  } refused[] = {
      {{testing::ExampleFile("grid.txt"), testing::ExampleFile("grid.txt")}, "given twice"},
      {{"a b=" + testing::ExampleFile("grid.txt")}, "use letters, digits"},
      {{"/no/such/grid.txt"}, "did not open"},
      {{testing::ExampleFile("survey.csv")}, "did not open"},
  };
  for (const auto& r : refused) {
    std::ostringstream err;
    try {
      GridCatalog::Open(r.grids, err);
      // ADD_FAILURE lets the loop go on to the remaining entries, where FAIL would leave the test.
      ADD_FAILURE() << r.words;
    } catch (const CatalogRefused& failure) {
      EXPECT_NE(std::string(failure.what()).find(r.words), std::string::npos) << failure.what();
    }
  }
  // A missing file is told as quorvel-batch tells it.
  std::ostringstream err;
  EXPECT_THROW(GridCatalog::Open({"/no/such/grid.txt"}, err), CatalogRefused);
  EXPECT_NE(err.str().find("error: grid file /no/such/grid.txt: "), std::string::npos) << err.str();
}

// A file of several bands is served at the band --band before it chose,
// and refused, in --band's words, without one.
TEST(ServeStartTest, ABandBeforeAGridChoosesOneOfAFileOfSeveral) {
  testing::TempFolder folder;
  const std::string steps =
      folder.Write("steps.nc", testing::NetCdfBytes({40, 41}, {10, 11}, {0, 6, 12}));
  // Both spellings, --band 3 and --band=2, are taken. A band applies to the next grid only, so the
  // last grid, with no band before it, gets 0 for none chosen. The three bands stand in the order
  // of the grids, which is how Open pairs them.
  const ServeCall call = ParseServeArguments({"--band", "3", "late=" + steps, "--band=2",
                                              "mid=" + steps, testing::ExampleFile("grid.txt")});
  ASSERT_EQ(call.road, ServeCall::Road::Serve) << call.wrong;
  EXPECT_EQ(call.bands, (std::vector<std::int32_t>{3, 2, 0}));
  std::ostringstream err;
  const GridCatalog catalog = GridCatalog::Open(call.grids, err, call.bands);
  // The node at 40 N 10 E holds 0, 4, 8 at the three steps.
  EXPECT_EQ(catalog.Find("late")->grid.Node(1, 1), 8);
  EXPECT_EQ(catalog.Find("mid")->grid.Node(1, 1), 4);
  // No bands are passed here, so the file of three steps is refused instead of one of them being
  // picked.
  EXPECT_THROW(GridCatalog::Open({"all=" + steps}, err), CatalogRefused);
  EXPECT_NE(err.str().find("with --band N"), std::string::npos) << err.str();
  // Three misuses: a band with no grid after it, a band below 1, and two bands before the same
  // grid.
  for (const auto& wrong :
       std::vector<std::vector<std::string>>{{"all=" + steps, "--band", "2"},
                                             {"--band", "0", "all=" + steps},
                                             {"--band", "2", "--band", "3", "all=" + steps}}) {
    EXPECT_EQ(ParseServeArguments(wrong).road, ServeCall::Road::Wrong) << wrong.back();
  }
}

// HTTPS with a certificate and key made for the test.
TEST(ServeTlsTest, AnswersOverTls) {
  testing::TempFolder folder;
  const std::string cert = folder.File("cert.pem"), key = folder.File("key.pem");
  // A self-signed certificate valid for one day. The option -nodes leaves the key unencrypted, so
  // it can be read without a passphrase.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost "
      "-days 1 -keyout " +
      key + " -out " + cert + " 2>/dev/null";
  // Without a working openssl command the test is skipped, not failed, since the fault is then the
  // machine's.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no openssl to make a certificate";
  ServeSettings settings;
  settings.tlsCert = cert;
  settings.tlsKey = key;
  RunningServer server(settings);
  httplib::SSLClient client("127.0.0.1", server.Port());
  // No authority vouches for a self-signed certificate, so the client would refuse it; this test
  // is about the encrypted answer, not about trust.
  client.enable_server_certificate_verification(false);
  const auto result = client.Get("/v1/value?grid=grid&lat=45.5&lon=15.25");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  // Exact equality holds because the served number is rounded to these decimals and parses to the
  // same double as the literal.
  EXPECT_EQ(json::parse(result->body)["N"], 45.0786);
  // Plain HTTP to the TLS port gets no answer.
  EXPECT_FALSE(server.Client().Get("/healthz"));

  ServeSettings wrong = settings;
  // The certificate is given in place of the key. The constructor accepts these settings, and the
  // fault comes out in Bind, before any request is served.
  wrong.tlsKey = cert;
  std::ostringstream log;
  const GridCatalog catalog = GridCatalog::Open({testing::ExampleFile("grid.txt")}, log);
  WebServer bad(catalog, wrong, log);
  EXPECT_THROW(bad.Bind(), ServeStartFailure);
}

}  // namespace
}  // namespace quorvel
