/*
 * Reads a text file of points, each a name and three numbers, into the point table. Names and
 * numbers are read in turn through the channel until the data ends, a name fails or the table is
 * full; only a table read without such a failure and holding at least one point is marked usable.
 * A second reader takes a whole plain line straight from the channel's block, or consumes nothing,
 * so that a caller can fall back on the other two.
 */
#include "points/select_point_file.h"

#include <string>
#include <vector>

#include "number_text/float_failure.h"
#include "number_text/parse_number.h"
#include "program/dispatch.h"
#include "program/status_report.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

const char* const NotAValidPointFile = "not a valid point file";

// Why a read that no error ended leaves the table not valid: the line and
// what was wrong with it, for the batch command's message.
std::string ProblemOf(const PointSet& points, bool tableFull) {
  // Tested first, since the last entry of a full table has a good name and would be misreported
  // below.
  if (tableFull) return "more than " + std::to_string(MaxPoints) + " points";
  if (points.Count == 0) return "the file holds no point";
  return "line " + std::to_string(points.Count) + ": " +
         FailedNameProblem(points[points.Count - 1].Name);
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
  // A name of 254 characters with no spaces before it passes the test above, as 254 + 1 = 255; one
  // character more is refused, as ReadPointName would fail it.
  const unsigned char* const nameEnd = p++;

  const auto separator = [](unsigned char c) {
    return c <= ' ' && c != '\r' && c != '\n' && c != 26;
  };
  float* const numbers[] = {&lat, &lon, &value};
  // Kept apart until the whole line is accepted, so a refusal leaves the caller's values as they
  // were.
  float parsed[3];
  for (int i = 0; i < 3; ++i) {
    while (p != end && separator(*p)) ++p;
    // A token that touches the block's end may go on in the next block, so it is refused; an empty
    // one means that a line end or character 26 came before the third number.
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
  // Moved only here, past the line end, so each refusal above leaves the channel where it was.
  channel.position = static_cast<int>(p - channel.block);
  return true;
}

void RightJustifyName(std::string& name) {
  constexpr std::size_t NameWidth = 10;
  if (name.size() < NameWidth) name.insert(0, NameWidth - name.size(), ' ');
}

// Character 26 in the name is taken as the end of the file. For CR LF 26 the first character that
// is not blank is at 2, where the 26 stands, so the line was empty; for P1 and then 26 it is at 0,
// so the file ended in the name.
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
  // Leading spaces count towards n but are not stored. The limit also ends the loop when no space
  // ever comes.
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
    ++state.Points.Loads;
    // Shown before anything is read, with Ok cleared below, so a throw from a later step leaves
    // the table marked unusable.
    ShowStatus(state, form, CaptionRole::PointStatus, NotAValidPointFile);
    state.Points.FileOpen = true;
    state.Points.Ok = false;
    state.Points.Line = 0;
    bool nameOk = true;
    state.Points.FileName = fileName;
    AssignName(state.Points.File, state.Points.FileName);
    OpenRead(state.Points.File);
    CheckIo();
    form.SetCaption(CaptionRole::PointFileName, state.Points.FileName);
    const TextStart start = SkipByteOrderMark(state.Points.File);
    CheckIo();
    if (const char* refusal = WideTextRefusal(start)) {
      CloseChannel(state.Points.File);
      CheckIo();
      state.Points.FileOpen = false;
      throw CommandRefused(refusal);
    }

    std::int32_t k = 0;
    bool tableFull = false;
    // Room for a full table at once: entries are not moved as it grows, and
    // memory never written is never touched.
    state.Points.Table.reserve(MaxPoints);
    for (;;) {
      const bool atEnd = AtEnd(state.Points.File);
      CheckIo();
      // The end is tested before the full table, so a file of exactly MaxPoints points is
      // accepted.
      if (atEnd || !nameOk) break;
      // The table is full and data follows: answered like a failed name.
      if (k == MaxPoints) {
        tableFull = true;
        nameOk = false;
        break;
      }
      // Entry k is read over, or added after those of earlier files.
      std::vector<PointEntry>& table = state.Points.Table;
      if (static_cast<std::size_t>(k) == table.size()) table.emplace_back();
      PointEntry& point = table[static_cast<std::size_t>(k)];
      ++k;
      state.Points.Line = k;
      ReadPointName(state.Points.File, point.Name, nameOk);
      // Read even after a failed name; the loop stops at its next check.
      ReadPointNumbers(state.Points.File, point.Lat, point.Lon, point.Value);
    }
    state.Points.Count = k;
    state.Points.Table.resize(static_cast<std::size_t>(k));
    CloseChannel(state.Points.File);
    CheckIo();
    state.Points.FileOpen = false;
    if (nameOk && state.Points.Count > 0) {
      state.Points.Ok = true;
      ShowStatus(state, form, CaptionRole::PointStatus, "");
      ShowStatus(state, form, CaptionRole::RunStatus, "");
      // Padded only once the table is good, since ProblemOf needs the names as they were read.
      for (PointEntry& point : state.Points.Table) RightJustifyName(point.Name);
      state.Points.Problem.clear();
    } else {
      state.Points.Problem = ProblemOf(state.Points, tableFull);
    }
  }
  // Reached after a cancelled dialog too: an earlier usable table then stays in force.
  if (!state.Points.Ok) ShowStatus(state, form, CaptionRole::PointStatus, NotAValidPointFile);
}

}  // namespace quorvel
