// "Select point file" then "Output to file" on arbitrary bytes as the point
// file, with a small grid loaded: never crashes, never writes outside the
// table, and the result file holds exactly the lines of the points inside the
// grid.
#include "fuzz_check.h"
#include "fuzz_program.h"
#include "grid/interpolate.h"
#include "number_text/format_fixed.h"
#include "points/output_to_file.h"
#include "points/select_point_file.h"

namespace {

// Binary mode keeps each CR LF as it is on disk, so the comparison with the expected text is byte
// for byte.
std::string ReadFile(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) std::abort();
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  std::fclose(file);
  return bytes;
}

// The result file the table should give, point by point.
std::string ExpectedResult(quorvel::ProgramState& s, bool& someOutside) {
  std::string expected;
  someOutside = false;
  for (std::int32_t k = 1; k <= s.Points.Count; ++k) {
    // The bounds repeat those of the example grid, 50 to 51 north and 10 to 12 east; a change to
    // that grid needs the same change here.
    const quorvel::GridValue lookup =
        quorvel::Interpolate(s.Grid.Loaded.Nodes(), 50.0f, 51.0f, 10.0f, 12.0f, s.Points[k - 1].Lat,
                             s.Points[k - 1].Lon);
    const float v = lookup.value;
    // The negated comparison also catches a NaN, which compares false with everything; a value of
    // -9.0e8 or below counts as outside too.
    if (!lookup.HasValue() || !(v > -9.0e8f)) {
      someOutside = true;
      continue;
    }
    expected += "  " + s.Points[k - 1].Name + quorvel::FormatFixed(s.Points[k - 1].Lat, 11, 5) +
                quorvel::FormatFixed(s.Points[k - 1].Lon, 11, 5) +
                quorvel::FormatFixed(s.Points[k - 1].Value, 10, 3) +
                quorvel::FormatFixed(v, 10, 3) + "\r\n";
  }
  return expected;
}

}  // namespace

// The program state outlives the call: the grid stays loaded, and the point table and file flags
// carry over from one input to the next. Only the form is new.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::Program& program = quorvel::fuzz::ProgramWithExampleGrid();
  quorvel::ProgramState& s = *program.state;
  quorvel::testing::FakeForm form;
  form.AnswerNextDialog(program.Write("points.txt", quorvel::fuzz::AsText(data, size)));
  const bool read = quorvel::Dispatch(quorvel::SelectPointFile, s, form);

  FUZZ_CHECK(quorvel::PendingIoCode() == 0);
  FUZZ_CHECK(s.Points.Count >= 0 && s.Points.Count <= quorvel::MaxPoints);
  // An error that ends the handler leaves the point file open, while the refusal further down
  // comes from a handler that returned normally.
  if (!read) {
    FUZZ_CHECK(!s.Points.Ok && s.Points.FileOpen);
    FUZZ_CHECK(form.Caption(quorvel::CaptionRole::PointStatus) == "not a valid point file");
    return 0;
  }
  if (!s.Points.Ok) {
    FUZZ_CHECK(form.Caption(quorvel::CaptionRole::PointStatus) == "not a valid point file");
    return 0;
  }
  FUZZ_CHECK(s.Points.Count >= 1);
  for (std::int32_t k = 1; k <= s.Points.Count; ++k) FUZZ_CHECK(s.Points[k - 1].Name.size() >= 10);

  const std::string result = program.folder + "/result.txt";
  // The dialog answer has to be queued before the dispatch that asks for it.
  form.AnswerNextDialog(result);
  FUZZ_CHECK(quorvel::Dispatch(quorvel::OutputToFile, s, form));
  bool someOutside = false;
  const std::string expected = ExpectedResult(s, someOutside);
  FUZZ_CHECK(ReadFile(result) == expected);
  const std::string status = form.Caption(quorvel::CaptionRole::RunStatus);
  // This case goes first because someOutside is also true when every point is outside: with at
  // least one point in the table, an empty result means that none was inside.
  if (expected.empty()) {
    FUZZ_CHECK(status == "No points inside grid area");
  } else {
    FUZZ_CHECK(status == (someOutside ? "Some points outside grid area" : ""));
  }
  FUZZ_CHECK(!s.Result.FileOpen);
  return 0;
}
