// POST /v1/points gives the bytes quorvel-batch --in ... GRID FILE - writes,
// and refuses a bad row with the words of its message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "serve/points_request.h"
#include "serve_fixture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::RunningServer;

// The batch command's options as the query's parameters: "--in csv" as
// in=csv, "--to-orthometric" as to-orthometric.
std::string QueryOf(const std::vector<std::string>& options) {
  std::string query;
  for (std::size_t i = 0; i < options.size(); ++i) {
    query += "&" + httplib::detail::encode_query_param(options[i].substr(2));
    const bool valued = i + 1 < options.size() && !options[i + 1].starts_with("--");
    if (valued) query += "=" + httplib::detail::encode_query_param(options[++i]);
  }
  return query;
}

struct Case {
  std::string grid;  // "grid" or "nine"
  std::vector<std::string> options;
  std::string body;
};

std::string GridFile(const std::string& name, const RunningServer&) {
  if (name == "grid") return testing::ExampleFile("grid.txt");
  static testing::TempFolder folder;
  static const std::string nine =
      folder.Write("nine.txt", "50 51 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n");
  return nine;
}

class ServePointsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new RunningServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // The server's answer and the batch command's, for one case.
  void ExpectTheBatchCommands(const Case& c, bool chunked = false) {
    SCOPED_TRACE(c.body.substr(0, 200));
    auto client = server->Client();
    const std::string path = "/v1/points?grid=" + c.grid + QueryOf(c.options);
    httplib::Result result =
        chunked ? client.Post(
                      path,
                      [&](std::size_t offset, httplib::DataSink& sink) {
                        // Pieces of 7 bytes: rows cut anywhere.
                        if (offset < c.body.size()) {
                          sink.write(c.body.data() + offset,
                                     std::min<std::size_t>(7, c.body.size() - offset));
                        } else {
                          sink.done();
                        }
                        return true;
                      },
                      "text/csv")
                : client.Post(path, c.body, "text/csv");
    ASSERT_TRUE(result);
    const testing::BatchOutcome batch =
        testing::RunBatchProgram(c.options, GridFile(c.grid, *server), c.body);
    if (batch.status == 0) {
      ASSERT_EQ(result->status, 200) << result->body;
      EXPECT_EQ(result->body, batch.out);
      return;
    }
    // "error: point file F, line N: ..." and the refusal's words.
    ASSERT_EQ(result->status, 400) << result->body;
    const nlohmann::json body = nlohmann::json::parse(result->body);
    const std::string told = body["error"];
    EXPECT_NE(batch.err.find(told + "\n"), std::string::npos) << batch.err << " / " << told;
    EXPECT_EQ(body["field"], "body");
  }
  static RunningServer* server;
};
RunningServer* ServePointsTest::server = nullptr;

TEST_F(ServePointsTest, TheReadmesSurveyGivesTheBatchCommandsBytes) {
  const std::string survey = testing::ReadWholeFile(testing::ExampleFile("survey.csv"));
  const std::vector<std::vector<std::string>> optionSets = {
      {"--in", "csv", "--to-orthometric"},
      {"--in", "csv"},
      {"--in", "csv", "--out", "xyz", "--to-orthometric", "--decimals", "2"},
      {"--in", "csv", "--value-name", "geoid", "--method", "bicubic"},
  };
  for (const auto& options : optionSets) {
    ExpectTheBatchCommands({"grid", options, survey});
    ExpectTheBatchCommands({"grid", options, survey}, /*chunked=*/true);
  }
}

// The table road's own tricky files (tests/batch/table_rows_test.cpp): a
// byte-order mark, quoted line ends, separators, a Ctrl-Z, "ANSI" text, xyz
// comments; and its refusals, told with their lines and columns.
TEST_F(ServePointsTest, TrickyFilesGiveTheSameBytesOrTheSameRefusal) {
  const Case cases[] = {
      {"nine",
       {"--in", "csv", "--to-orthometric"},
       "\xEF\xBB\xBFName,Latitude,Longitude,Ellipsoidal height (m),Note\r\n"
       "P1,50\xC2\xB0"
       "15'00\"N,10\xC2\xB0"
       "30'E,100.000,\"first, checked\"\r\nFAR,60N,10E,50,\"said \"\"far\"\"\"\r\n"
       "P2,50.75,11.5,-3.5,\r\n"},
      {"nine",
       {"--in", "csv", "--value-name", "geoid; N", "--decimals", "2"},
       "id;lat;lon\na;50.25;10.5\n"},
      {"nine", {"--in", "xyz"}, "# lon lat h\n10.5 50.25 100\n\n11.5\t50.75   # no height\n"},
      {"nine", {"--in", "xyz", "--out", "csv"}, "10.5 50.25 100 2020.5\n11.5 50.75\n"},
      {"nine",
       {"--in", "csv", "--no-header", "--lat", "2", "--lon", "3"},
       "a,50.25,10.5\nb,50.75,11.5\n"},
      {"nine",
       {"--in", "csv", "--allow-ragged"},
       "lat,lon,note\n50.25,10.5\n50.75,11.5,x,\"cut\"\n"},
      {"nine",
       {"--in", "csv"},
       "lat,lon\n50\xB0"
       "15'N,10.5\n\x1a"
       "garbage after the end\n"},
      {"nine", {"--in", "csv"}, "\"Name\";\"Lat\";\"Lon\"\r\n\"a\";\"50.25\";\"10.5\"\r\n"},
      {"nine",
       {"--in", "csv"},
       "name,lat,lon\n\"a\nb\",50,10\nc,46\xC2\xB0"
       "61',10\n"},
      {"nine", {"--in", "csv"}, "lat;lon\n50,25;10,5\n"},
      {"nine", {"--in", "csv"}, "Name;lat;lon;h\nA;50.25;10.5;100;\nB;50.75;11.5;1\n"},
      {"nine", {"--in", "csv"}, "lat,lon\n\"50,10\n"},
      {"nine", {"--in", "csv"}, "lat,lon\n"},
      {"nine", {"--in", "csv", "--to-orthometric"}, "lat,lon,elevation\n50,10,1\n"},
      {"nine", {"--in", "xyz", "--out", "csv"}, "10 50 1\n10 50 1 2\n"},
      {"nine", {"--in", "csv"}, "\xFF\xFEl\0a\0t\0"},
  };
  for (const Case& c : cases) {
    ExpectTheBatchCommands(c);
    ExpectTheBatchCommands(c, /*chunked=*/true);
  }
}

// A body far larger than a piece, cut in the middle of quoted line ends and
// of CR LF pairs: read in pieces as it arrives, the same bytes as the batch
// command's (which reads it in pieces of its own).
TEST_F(ServePointsTest, ALargeBodyReadInPiecesGivesTheSameBytes) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> lat(44.9, 47.1), lon(12.9, 16.1);
  std::string csv = "Name,Latitude,Longitude,h,Note\r\n";
  char row[200];
  for (int i = 0; csv.size() < 10 * PointsBody::PieceSize; ++i) {
    const char* note = i % 97 == 0 ? "\"a note\r\nover two lines\"" : i % 5 == 0 ? "\"x, y\"" : "";
    std::snprintf(row, sizeof row, "P%d,%.7f,%.7f,%.3f,%s\r\n", i, lat(random), lon(random),
                  i * 0.5, note);
    csv += row;
  }
  ExpectTheBatchCommands({"grid", {"--in", "csv", "--to-orthometric", "--method", "bicubic"}, csv});
  // A bad row far into it: told by its line.
  ExpectTheBatchCommands({"grid", {"--in", "csv"}, csv + "Q,91,15,1,\r\n"});
  // A Ctrl-Z far into it: the end where only line ends follow it, refused
  // with its line where rows do, as the batch command tells them.
  ExpectTheBatchCommands({"grid", {"--in", "csv"}, csv + "\x1a\r\n\r\n"});
  ExpectTheBatchCommands({"grid", {"--in", "csv"}, csv + "\x1a\r\nQ,46,15,1,\r\n"});
  ExpectTheBatchCommands({"grid", {"--in", "csv"}, csv + "Q,46,15,1,x\x1ay\r\n"});
}

TEST_F(ServePointsTest, TheQueryIsReadByTheBatchCommandsRules) {
  const struct {
    std::string query;
    int status;
    std::string field, words;
  } cases[] = {
      {"grid=grid", 400, "in", "in is missing"},
      {"grid=grid&in=tsv", 400, "in", "tsv"},
      {"grid=none&in=csv", 404, "grid", "no grid named none"},
      {"in=csv", 400, "grid", "grid is missing"},
      {"grid=grid&in=csv&decimals=13", 400, "decimals", "from 0 to 12"},
      {"grid=grid&in=csv&to-orthometric&to-ellipsoidal", 400, "to-orthometric",
       "exclude each other"},
      {"grid=grid&in=xyz&lat=2", 400, "lat", "options of in csv"},
      {"grid=grid&in=csv&no-header", 400, "no-header", "needs lat and lon"},
      {"grid=grid&in=csv&method=x", 400, "method", "unknown method value x"},
      {"grid=grid&in=csv&to-orthometric=maybe", 400, "to-orthometric", "give true or false"},
      {"grid=grid&in=csv&output=csv", 400, "output", "unknown parameter output"},
      {"grid=grid&in=csv&in=xyz", 400, "in", "given twice"},
  };
  auto client = server->Client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const auto result = client.Post("/v1/points?" + c.query, "lat,lon\n46,15\n", "text/csv");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    const nlohmann::json body = nlohmann::json::parse(result->body);
    EXPECT_EQ(body["field"], c.field) << body;
    EXPECT_NE(body["error"].get<std::string>().find(c.words), std::string::npos) << body;
  }
}

}  // namespace
}  // namespace quorvel
