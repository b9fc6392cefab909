#include "points/select_point_file.h"

#include <string>

#include "number_text/float_failure.h"
#include "number_text/io_failure.h"
#include "number_text/parse_number.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

const char* const NotAValidPointFile = "not a valid point file";

// Why a read that no error ended leaves the table not valid: the line and
// what was wrong with it, for the batch command's message.
std::string ProblemOf(const PointTable& points, std::int32_t count, bool tableFull) {
  if (tableFull) return "more than " + std::to_string(MaxPoints) + " points";
  if (count == 0) return "the file holds no point";
  return "line " + std::to_string(count) + ": " + FailedNameProblem(points.PointName[count - 1]);
}

}  // namespace

void ReadPointNumbers(TextChannel& channel, float& lat, float& lon, float& value) {
  lat = StoreSingle(ReadNumber(channel));
  lon = StoreSingle(ReadNumber(channel));
  value = StoreSingle(ReadNumber(channel));
  SkipLine(channel);
  CheckIo();
}

bool ReadOrdinaryPointLine(TextChannel& channel, std::string& name, float& lat, float& lon,
                           float& value) {
  if (channel.mode != ChannelMode::Reading) return false;
  const unsigned char* const begin = channel.block + channel.position;
  const unsigned char* const end = channel.block + channel.end;
  const unsigned char* p = begin;
  while (p != end && *p == ' ') ++p;
  const unsigned char* const nameStart = p;
  while (p != end && *p > ' ') ++p;
  // The name's space must be among the first MaxNameField characters.
  if (p == end || *p != ' ' || p == nameStart || p - begin + 1 > MaxNameField) return false;
  const unsigned char* const nameEnd = p++;

  const auto separator = [](unsigned char c) {
    return c <= ' ' && c != '\r' && c != '\n' && c != 26;
  };
  float* const numbers[] = {&lat, &lon, &value};
  float parsed[3];
  for (int i = 0; i < 3; ++i) {
    while (p != end && separator(*p)) ++p;
    const unsigned char* const token = p;
    while (p != end && *p > ' ') ++p;
    Extended number;
    if (p == end || p == token ||
        !ParseShortDecimal(reinterpret_cast<const char*>(token), reinterpret_cast<const char*>(p),
                           number)) {
      return false;
    }
    parsed[i] = static_cast<float>(number);  // at most 19 digits: never beyond a float
  }
  // The rest of the line and its end.
  while (p != end && *p != '\r' && *p != '\n' && *p != 26) ++p;
  if (p == end || *p == 26) return false;
  if (*p++ == '\r') {
    if (p == end) return false;  // whether an LF follows is not known here
    if (*p == '\n') ++p;
  }
  name.assign(reinterpret_cast<const char*>(nameStart), nameEnd - nameStart);
  for (int i = 0; i < 3; ++i) *numbers[i] = parsed[i];
  channel.position = static_cast<int>(p - channel.block);
  return true;
}

void RightJustifyName(std::string& name) {
  constexpr std::size_t NameWidth = 10;
  if (name.size() < NameWidth) name.insert(0, NameWidth - name.size(), ' ');
}

std::string FailedNameProblem(const std::string& name) {
  const std::size_t end = name.find('\x1a');
  if (end == std::string::npos) return "name longer than 254 characters";
  if (name.find_first_not_of(" \t\r\n") >= end) return "empty line after the last point";
  return "the file ends in the name, with no space and numbers after it";
}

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

void SelectPointFile(ProgramState& state, FormView& form) {
  std::string fileName = "*.*";
  if (form.ExecuteDialog(DialogRole::PointFile, fileName)) {
    ++state.PointLoads;
    form.SetCaption(CaptionRole::PointStatus, NotAValidPointFile);
    state.PointFileOpen = true;
    state.PointsOk = false;
    state.PointLine = 0;
    bool nameOk = true;
    state.PointFileName = fileName;
    AssignName(state.PointFile, state.PointFileName);
    OpenRead(state.PointFile);
    CheckIo();
    form.SetCaption(CaptionRole::PointFileName, state.PointFileName);
    const TextStart start = SkipByteOrderMark(state.PointFile);
    CheckIo();
    if (start == TextStart::Utf16) {
      CloseChannel(state.PointFile);
      CheckIo();
      state.PointFileOpen = false;
      throw CommandRefused(Utf16Refusal);
    }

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
      ReadPointNumbers(state.PointFile, state.Points.Lat(k), state.Points.Lon(k),
                       state.Points.Value(k));
    }
    state.PointCount = k;
    CloseChannel(state.PointFile);
    CheckIo();
    state.PointFileOpen = false;
    if (nameOk && state.PointCount > 0) {
      state.PointsOk = true;
      form.SetCaption(CaptionRole::PointStatus, "");
      form.SetCaption(CaptionRole::RunStatus, "");
      for (std::int32_t j = 1; j <= state.PointCount; ++j) RightJustifyName(state.Points.Name(j));
      state.PointFileProblem.clear();
    } else {
      state.PointFileProblem = ProblemOf(state.Points, state.PointCount, tableFull);
    }
  }
  if (!state.PointsOk) form.SetCaption(CaptionRole::PointStatus, NotAValidPointFile);
}

}  // namespace quorvel
