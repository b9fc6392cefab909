// "Select grid" on arbitrary bytes as the grid file: never crashes, never
// writes outside the store, and ends in exactly one outcome of its states
// table.
#include "fuzz_check.h"
#include "fuzz_program.h"
#include "grid_formats/header_rules.h"
#include "grid_selection/select_grid.h"
#include "number_text/float_failure.h"
#include "number_text/format_fixed.h"

namespace {

using quorvel::CaptionRole;

constexpr CaptionRole HeaderLabels[] = {CaptionRole::North,   CaptionRole::South,
                                        CaptionRole::West,    CaptionRole::East,
                                        CaptionRole::LatStep, CaptionRole::LonStep};

bool SizesFitTheStore(const quorvel::ProgramState& s) {
  return s.Grid.Loaded.Rows() >= 1 && s.Grid.Loaded.Rows() <= quorvel::MaxGridDim &&
         s.Grid.Loaded.Columns() >= 1 && s.Grid.Loaded.Columns() <= quorvel::MaxGridDim;
}

// At the corners, the middle and between nodes of a loaded grid, a lookup
// gives a value or an infinity, or fails as the rules say; never a NaN, but
// for no data in the formats that have it.
void LookUpEverywhere(const quorvel::ProgramState& s) {
  const quorvel::GridHeader& h = s.Grid.Loaded.Bounds();
  for (double fy : {0.0, 0.37, 0.5, 1.0}) {
    for (double fx : {0.0, 0.61, 0.5, 1.0}) {
      try {
        const quorvel::GridValue v =
            s.Grid.Loaded.ValueAt(static_cast<float>(h.south + fy * (h.north - h.south)),
                                  static_cast<float>(h.west + fx * (h.east - h.west)));
        FUZZ_CHECK(v.HasValue() ? v.value == v.value
                                : v.kind == quorvel::GridValue::Kind::NoData &&
                                      s.Grid.Loaded.Format() != quorvel::GridFormat::Text);
      } catch (const quorvel::FloatFailure& failure) {
        FUZZ_CHECK(failure.Kind() == quorvel::FloatFailureKind::InvalidOperation);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorvel::fuzz::Program program;
  quorvel::ProgramState& s = *program.state;
  s.Grid.Loaded = quorvel::LoadedGrid();
  quorvel::testing::FakeForm form;
  form.AnswerNextDialog(program.Write("grid.txt", quorvel::fuzz::AsText(data, size)));
  const bool noError = quorvel::Dispatch(quorvel::SelectGrid, s, form);

  FUZZ_CHECK(quorvel::PendingIoCode() == 0);
  FUZZ_CHECK(form.Errors().size() == (noError ? 0u : 1u));
  const std::string status = form.Caption(CaptionRole::GridStatus);
  const bool headerShown = form.Caption(CaptionRole::North) != " ?";
  if (noError && s.Grid.Valid) {
    // A complete load.
    FUZZ_CHECK(status.empty());
    FUZZ_CHECK(SizesFitTheStore(s));
    FUZZ_CHECK(form.Caption(CaptionRole::South) ==
               quorvel::FormatFixed(s.Grid.Loaded.OuterNodes().south, 8, 2));
    FUZZ_CHECK(form.Caption(CaptionRole::LonStep) ==
               quorvel::FormatFixed(s.Grid.Loaded.OuterNodes().lonStep, 8, 3));
    LookUpEverywhere(s);
  } else if (noError) {
    // A header that breaks the rules (or would not fit the store).
    FUZZ_CHECK(status == "not a valid grid file" ||
               status == "not a valid grid file: more than 3000 rows or columns");
    for (CaptionRole label : HeaderLabels) FUZZ_CHECK(form.Caption(label) == " ?");
    FUZZ_CHECK(s.Grid.Loaded.Rows() == 0);
  } else if (status.empty()) {
    // An error in the second pass: no grid is made of the values before it.
    FUZZ_CHECK(!s.Grid.Valid);
    FUZZ_CHECK(s.Grid.Loaded.Rows() == 0);
    FUZZ_CHECK(headerShown);
  } else if (s.LastFailure.type == quorvel::FailureType::Refused && headerShown) {
    // A text grid that ends before its last value.
    FUZZ_CHECK(!s.Grid.Valid);
    FUZZ_CHECK(status == "not a valid grid file");
    FUZZ_CHECK(s.Grid.Loaded.Rows() == 0);
  } else if (s.LastFailure.type == quorvel::FailureType::Refused) {
    // A GTX, ISG or GeoTIFF file that its reader cannot take.
    FUZZ_CHECK(!s.Grid.Valid);
    FUZZ_CHECK(status == "not a valid grid file");
    FUZZ_CHECK(s.Grid.Loaded.Rows() == 0);
    for (CaptionRole label : HeaderLabels) FUZZ_CHECK(form.Caption(label) == " ?");
  } else {
    // An error in the first pass.
    FUZZ_CHECK(!s.Grid.Valid);
    FUZZ_CHECK(status == "not a valid grid file");
    FUZZ_CHECK(s.Grid.Loaded.Rows() == 0);
    FUZZ_CHECK(form.Caption(CaptionRole::North) == "  fi 2");
  }
  return 0;
}
