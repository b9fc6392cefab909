#include "points/select_point_file.h"

#include <array>
#include <string>

#include "number_text/float_failure.h"
#include "number_text/io_failure.h"

namespace quorvel {

namespace {

const char* const NotAValidPointFile = "not a valid point file";
constexpr int NameWidth = 10;

// Entry k (1 to 10) holds 10 - k spaces.
using NamePadTable = std::array<std::string, NameWidth + 1>;

NamePadTable FillNamePad() {
  NamePadTable pad;
  for (int k = 1; k <= NameWidth; ++k) pad[k] = std::string(NameWidth - k, ' ');
  return pad;
}

// Puts spaces in front of every name shorter than 10 characters.
void RightJustifyNames(PointTable& points, std::int32_t count, const NamePadTable& pad) {
  for (std::int32_t k = 1; k <= count; ++k) {
    std::string& name = points.Name(k);
    const std::size_t length = name.size() > NameWidth ? NameWidth : name.size();
    name.insert(0, pad[length]);
  }
}

// The line statement: three numbers, each stored as a 32-bit float as soon as
// it is read, then the rest of the line; one check for them all.
void ReadPointNumbers(TextChannel& file, PointTable& points, std::int32_t k) {
  points.Lat(k) = StoreSingle(ReadNumber(file));
  points.Lon(k) = StoreSingle(ReadNumber(file));
  points.Value(k) = StoreSingle(ReadNumber(file));
  SkipLine(file);
  CheckIo();
}

// Why a read that no error ended leaves the table not valid: the line and
// what was wrong with it, for the batch command's message.
std::string ProblemOf(const PointTable& points, std::int32_t count, bool tableFull) {
  if (tableFull) return "more than " + std::to_string(MaxPoints) + " points";
  if (count == 0) return "the file holds no point";
  const std::string& name = points.PointName[count - 1];
  const std::string line = "line " + std::to_string(count) + ": ";
  const std::size_t end = name.find('\x1a');
  if (end == std::string::npos) return line + "name longer than 254 characters";
  if (name.find_first_not_of(" \t\r\n") >= end) return line + "empty line after the last point";
  return line + "the file ends in the name, with no space and numbers after it";
}

}  // namespace

void ReadPointName(TextChannel& channel, std::string& name, bool& ok) {
  ok = true;
  name.clear();
  unsigned char c = ReadChar(channel);
  CheckIo();
  int n = 0;
  while (!(c == ' ' && !name.empty()) && n < MaxNameField) {
    if (c != ' ') name += static_cast<char>(c);
    c = ReadChar(channel);
    CheckIo();
    ++n;
  }
  if (n == MaxNameField) ok = false;
}

void Button2Click(ProgramState& state, FormView& form) {
  const NamePadTable namePad = FillNamePad();
  std::string fileName = "*.*";
  if (form.ExecuteDialog(DialogId::OpenDialog2, fileName)) {
    form.SetCaption(LabelId::Label18, NotAValidPointFile);
    state.PointFileOpen = true;
    state.PointsOk = false;
    state.PointLine = 0;
    bool nameOk = true;
    state.PointFileName = fileName;
    AssignName(state.PointFile, state.PointFileName);
    OpenRead(state.PointFile);
    CheckIo();
    form.SetCaption(LabelId::Label11, state.PointFileName);

    std::int32_t k = 0;
    bool tableFull = false;
    for (;;) {
      const bool atEnd = AtEnd(state.PointFile);
      CheckIo();
      if (atEnd || !nameOk) break;
      // The table is full and data follows: answered like a failed name.
      if (k == MaxPoints) {
        tableFull = true;
        nameOk = false;
        break;
      }
      ++k;
      state.PointLine = k;
      ReadPointName(state.PointFile, state.Points.Name(k), nameOk);
      ReadPointNumbers(state.PointFile, state.Points, k);
    }
    state.PointCount = k;
    CloseChannel(state.PointFile);
    CheckIo();
    state.PointFileOpen = false;
    if (nameOk && state.PointCount > 0) {
      state.PointsOk = true;
      form.SetCaption(LabelId::Label18, "");
      form.SetCaption(LabelId::Label17, "");
      RightJustifyNames(state.Points, state.PointCount, namePad);
      state.PointFileProblem.clear();
    } else {
      state.PointFileProblem = ProblemOf(state.Points, state.PointCount, tableFull);
    }
  }
  if (!state.PointsOk) form.SetCaption(LabelId::Label18, NotAValidPointFile);
}

}  // namespace quorvel
