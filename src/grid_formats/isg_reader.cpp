#include "grid_formats/isg_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "number_text/token_pieces.h"
#include "os/parallel_bands.h"
#include "os/worker_crew.h"

namespace quorvel {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// "Lat  Min", "lat_min" and "lat min" are one key.
std::string KeyOf(std::string_view raw) {
  std::string key;
  for (char c : Trim(raw)) {
    if (IsSpace(c) || c == '_') {
      if (!key.empty() && key.back() != ' ') key += ' ';
    } else {
      key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return key;
}

std::string Lowered(std::string_view s) { return KeyOf(s); }

std::string TooManyValues(std::size_t count) {
  return "the file holds more than nrows x ncols = " + std::to_string(count) + " values";
}

// The file's bytes through a window that slides along them as they are
// taken, so that no copy of the whole file stays beside the values. A line
// or a value is whole in the window when it is looked at; the window grows
// only for one longer than itself.
class SlidingText {
 public:
  explicit SlidingText(ByteSource& source) : source_(source), buffer_(WindowBytes) {}

  // The next line, without its line end.
  std::optional<std::string_view> NextLine() {
    std::size_t searched = begin_;
    for (;;) {
      const char* found =
          static_cast<const char*>(std::memchr(buffer_.data() + searched, '\n', end_ - searched));
      if (found != nullptr) {
        const std::size_t stop = static_cast<std::size_t>(found - buffer_.data());
        std::string_view line(buffer_.data() + begin_, stop - begin_);
        begin_ = stop + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
      }
      const std::size_t done = end_ - begin_;
      if (!Fill()) break;
      searched = begin_ + done;
    }
    if (begin_ == end_) return std::nullopt;
    std::string_view line(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // Passes a UTF-8 byte-order mark at the very start.
  void SkipByteOrderMark() {
    while (end_ - begin_ < Utf8ByteOrderMark.size() && Fill()) {
    }
    if (std::string_view(buffer_.data() + begin_, end_ - begin_).starts_with(Utf8ByteOrderMark)) {
      begin_ += Utf8ByteOrderMark.size();
    }
  }

  // The next blank-separated word, empty at the end of the file.
  std::string_view NextWord() {
    for (;;) {
      while (begin_ != end_ && IsSpace(buffer_[begin_])) ++begin_;
      if (begin_ != end_ || !Fill()) break;
    }
    std::size_t stop = begin_;
    for (;;) {
      while (stop != end_ && !IsSpace(buffer_[stop])) ++stop;
      if (stop != end_) break;
      const std::size_t done = stop - begin_;
      if (!Fill()) break;
      stop = begin_ + done;
    }
    const std::string_view word(buffer_.data() + begin_, stop - begin_);
    begin_ = stop;
    return word;
  }

  // The next whole words, about bytes of them: up to the last blank within
  // that many bytes (all that is left at the end of the file, more for one
  // longer word). Empty at the end; valid until the next call.
  std::string_view NextWords(std::size_t bytes) {
    bool more = true;
    while (end_ - begin_ < bytes && (more = Fill())) {
    }
    std::size_t length = std::min(end_ - begin_, bytes);
    if (more) {
      // The text may go on after them: they end at the last blank.
      std::size_t blank = length;
      while (blank > 0 && !IsSpace(buffer_[begin_ + blank - 1])) --blank;
      if (blank > 0) {
        length = blank;
      } else {
        // One word fills them: it is taken whole, read on to its end.
        for (;;) {
          while (length < end_ - begin_ && !IsSpace(buffer_[begin_ + length])) ++length;
          if (length < end_ - begin_ || !Fill()) break;
        }
      }
    }
    const std::string_view words(buffer_.data() + begin_, length);
    begin_ += length;
    return words;
  }

  // The bytes not yet taken, or -1 when that cannot be told.
  std::int64_t Left() {
    const std::int64_t unread = source_.Left();
    return unread < 0 ? -1 : unread + static_cast<std::int64_t>(end_ - begin_);
  }

 private:
  static constexpr std::size_t WindowBytes = std::size_t{1} << 20;

  // Moves what is left to the window's start and reads more behind it:
  // false at the end of the file.
  bool Fill() {
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
    const std::size_t n = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
    end_ += n;
    return n > 0;
  }

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};

class IsgHeader {
 public:
  // Reads the header; the text is left at the first byte after its last line.
  explicit IsgHeader(SlidingText& text) {
    bool begun = false;
    while (const auto line = text.NextLine()) {
      const std::string_view trimmed = Trim(*line);
      if (!begun) {
        begun = trimmed.starts_with("begin_of_head");
        continue;
      }
      if (trimmed.starts_with("end_of_head")) return;
      const std::size_t split = trimmed.find_first_of(":=");
      if (split == std::string_view::npos) continue;
      values_[KeyOf(trimmed.substr(0, split))] = std::string(Trim(trimmed.substr(split + 1)));
    }
    throw GridFormatError(begun ? "the header has no end_of_head line"
                                : "the file has no begin_of_head line");
  }

  const std::string* Find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  const std::string& Get(const std::string& key) const {
    const std::string* value = Find(key);
    if (value == nullptr) throw GridFormatError("the header has no " + key);
    return *value;
  }

 private:
  std::map<std::string, std::string> values_;
};

[[noreturn]] void BadValue(const std::string& key, const std::string& value, const char* what) {
  throw GridFormatError(key + " is \"" + value + "\"; " + what);
}

// A number that fills the whole text.
std::optional<double> WholeNumber(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (error != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

// dd°mm'ss" with the degree sign in UTF-8 or Latin-1; minutes and seconds
// may be left out from the right.
std::optional<double> DegreesMinutesSeconds(std::string_view s) {
  s = Trim(s);
  double sign = 1;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    if (s.front() == '-') sign = -1;
    s.remove_prefix(1);
  }
  const struct {
    std::string_view marks[2];
    double unit;
  } parts[] = {{{"\xC2\xB0", "\xB0"}, 1}, {{"'", "'"}, 60}, {{"\"", "''"}, 3600}};
  double total = 0;
  bool any = false;
  for (const auto& part : parts) {
    std::size_t at = std::string_view::npos, length = 0;
    for (std::string_view mark : part.marks) {
      const std::size_t found = s.find(mark);
      if (found != std::string_view::npos && found < at) at = found, length = mark.size();
    }
    if (at == std::string_view::npos) break;
    const auto number = WholeNumber(s.substr(0, at));
    if (!number || *number < 0) return std::nullopt;
    total += *number / part.unit;
    any = true;
    s.remove_prefix(at + length);
  }
  if (!any || !Trim(s).empty()) return std::nullopt;
  return sign * total;
}

double Angle(const IsgHeader& header, const std::string& key, bool dms) {
  const std::string& value = header.Get(key);
  const bool marked =
      value.find('\xB0') != std::string::npos || value.find('\'') != std::string::npos;
  const auto angle = dms || marked ? DegreesMinutesSeconds(value) : WholeNumber(value);
  if (!angle) BadValue(key, value, dms || marked ? "not an angle dd°mm'ss\"" : "not a number");
  return *angle;
}

std::int32_t Count(const IsgHeader& header, const std::string& key) {
  const std::string& value = header.Get(key);
  const auto n = WholeNumber(value);
  if (!n || *n < 1 || *n != std::floor(*n) || *n > 1e9) BadValue(key, value, "not a count");
  return static_cast<std::int32_t>(*n);
}

// Where the nodes of one axis lie: bounds at the outer nodes (count = span /
// step + 1) or at the cell edges, with the nodes at the cell centres (count
// = span / step). The step is taken from the bounds and the count, so that a
// rounded step such as 0.0167 places the nodes exactly.
struct Axis {
  double first;
  double step;
};

// How far a step lies from a whole number of quarter arc-seconds, relative to
// the step: real grids have such steps, so this settles a rounded step that
// fits both conventions.
double Roughness(double step) {
  const double quarters = step * 3600 * 4;
  return std::fabs(quarters - std::round(quarters)) / quarters;
}

Axis PlaceAxis(double lower, double upper, double given, std::int32_t count, const char* minKey,
               const char* maxKey, const char* stepKey, const char* countKey) {
  const std::string names =
      std::string(minKey) + ", " + maxKey + ", " + stepKey + " and " + countKey;
  if (!(lower < upper)) {
    throw GridFormatError(std::string(minKey) + " is not below " + maxKey);
  }
  if (!(given > 0)) throw GridFormatError(std::string(stepKey) + " is not positive");
  const double span = upper - lower;
  const double atNodes = count > 1 ? span / (count - 1) : 0;
  const double atCells = span / count;
  auto within = [given](double step, double tolerance) {
    return step > 0 && std::fabs(step - given) <= tolerance * given;
  };
  const Axis nodes{lower, atNodes};
  const Axis cells{lower + atCells / 2, atCells};
  for (const double tolerance : {1e-6, 5e-3}) {
    const bool byNodes = within(atNodes, tolerance);
    const bool byCells = within(atCells, tolerance);
    if (byNodes && !byCells) return nodes;
    if (byCells && !byNodes) return cells;
    if (byNodes && byCells) {
      const double n = Roughness(atNodes), c = Roughness(atCells);
      if (n < 1e-6 && c >= 1e-6) return nodes;
      if (c < 1e-6 && n >= 1e-6) return cells;
      throw GridFormatError(names +
                            " fit both the outer-node and the cell-edge convention; write " +
                            stepKey + " with more digits");
    }
  }
  throw GridFormatError(names + " do not agree: " + std::to_string(count) + " " +
                        (count == 1 ? "node" : "nodes") + " over " + std::to_string(span) +
                        " degrees fit neither the outer-node nor the cell-edge convention");
}

void RefuseUnsupported(const IsgHeader& header) {
  const std::string* version = header.Find("isg format");
  if (version == nullptr) throw GridFormatError("the header has no ISG format; this reads 2.0");
  if (Trim(*version) != "2.0") BadValue("ISG format", *version, "this reads 2.0");
  if (const std::string* v = header.Find("data format"); v && Lowered(*v) != "grid") {
    BadValue("data format", *v, "only grid data is read, not sparse points");
  }
  if (const std::string* v = header.Find("coord type"); v && Lowered(*v) != "geodetic") {
    BadValue("coord type", *v, "only geodetic coordinates are read");
  }
  if (const std::string* v = header.Find("data ordering")) {
    std::string compact;
    for (char c : Lowered(*v)) {
      if (c != ' ') compact += c;
    }
    if (compact != "n-to-s,w-to-e") BadValue("data ordering", *v, "only N-to-S, W-to-E is read");
  }
}

bool BoundsInDms(const IsgHeader& header) {
  const std::string* units = header.Find("coord units");
  if (units == nullptr) return false;
  const std::string u = Lowered(*units);
  if (u == "deg" || u == "degree" || u == "degrees") return false;
  if (u == "dms") return true;
  BadValue("coord units", *units, "only deg and dms are read");
}

// The values' words: runs of characters between blanks.
struct IsgWords {
  static bool IsBlank(char c) { return IsSpace(c); }
  static std::string_view Next(const char*& p, const char* end) {
    while (p != end && IsSpace(*p)) ++p;
    const char* const start = p;
    while (p != end && !IsSpace(*p)) ++p;
    return {start, static_cast<std::size_t>(p - start)};
  }
};

// A value as the file writes it: a finite float, a leading + allowed.
bool WordValue(std::string_view word, float& value) {
  const char* const end = word.data() + word.size();
  const char* number = word.front() == '+' ? word.data() + 1 : word.data();
  const auto [stop, error] = std::from_chars(number, end, value);
  return error == std::errc() && stop == end && !std::isinf(value);
}

[[noreturn]] void RefuseValue(std::size_t k, std::string_view word, std::int32_t columns) {
  const auto row = static_cast<std::int32_t>(k / static_cast<std::size_t>(columns));
  const auto column = static_cast<std::int32_t>(k % static_cast<std::size_t>(columns));
  throw GridFormatError("value " + std::to_string(k + 1) + " (row " + std::to_string(row + 1) +
                        " from the north, column " + std::to_string(column + 1) +
                        ") is not a finite number: \"" + std::string(word.substr(0, 40)) + "\"");
}

// Values first to first + count in the file's order (rows from the north,
// each from the west) into the image's rows from the south, a row's run at a
// time.
void PlaceFromTheNorth(const float* values, std::size_t first, std::size_t count,
                       GridImage& image) {
  const auto columns = static_cast<std::size_t>(image.columns);
  while (count > 0) {
    const std::size_t row = first / columns, column = first % columns;
    const std::size_t run = std::min(count, columns - column);
    std::copy_n(values, run,
                &image.At(image.rows - 1 - static_cast<std::int32_t>(row),
                          static_cast<std::int32_t>(column)));
    values += run;
    first += run;
    count -= run;
  }
}

bool HoldsAWord(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return !IsSpace(c); });
}

// The values, rows from the north, into the image's rows from the south: a
// chunk of the text at a time, each chunk's words converted on every core,
// with the refusals one reading after the other gives: the first word that is
// not a finite number, values that end early, and words after the last.
void ReadValues(SlidingText& text, GridImage& image, std::optional<float> noData,
                const IsgReading& reading) {
  const std::size_t count =
      static_cast<std::size_t>(image.rows) * static_cast<std::size_t>(image.columns);
  const int pieceCount = reading.pieces > 0 ? reading.pieces : Cores();
  std::vector<ConvertedPiece<float>> pieces(static_cast<std::size_t>(pieceCount));
  WorkerCrew crew(pieceCount);
  const auto convert = [&](std::string_view word, float& value) {
    if (!WordValue(word, value)) return false;
    if (noData && value == *noData) value = std::numeric_limits<float>::quiet_NaN();
    return true;
  };
  std::size_t done = 0;
  while (done < count) {
    const std::string_view words = text.NextWords(reading.chunkBytes);
    if (words.empty()) break;
    const std::vector<std::string_view> parts = CutAtBlanks<IsgWords>(words, pieces.size());
    crew.Start(pieceCount, [&](int k) {
      ConvertTokens<IsgWords>(parts[static_cast<std::size_t>(k)], count - done,
                              pieces[static_cast<std::size_t>(k)], convert);
    });
    crew.Wait();
    const PiecesInOrder<float> order = OrderPieces(pieces, done, count);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      PlaceFromTheNorth(pieces[k].values.data(), order.firsts[k], order.taken[k], image);
    }
    if (order.refusal != nullptr)
      RefuseValue(order.end, order.refusal->refusedToken, image.columns);
    if (order.last != SIZE_MAX) {
      // The last value is in this piece: anything after it is one too many.
      const ConvertedPiece<float>& piece = pieces[order.last];
      const bool after = piece.values.size() > order.taken[order.last] ||
                         piece.refused != SIZE_MAX ||
                         HoldsAWord(parts[order.last].substr(piece.stopped)) ||
                         std::any_of(parts.begin() + static_cast<std::ptrdiff_t>(order.last) + 1,
                                     parts.end(), HoldsAWord);
      if (after) throw GridFormatError(TooManyValues(count));
    }
    done = order.end;
  }
  if (done < count) {
    throw GridFormatError("the values end after " + std::to_string(done) + " of " +
                          std::to_string(count) + " nodes (nrows " + std::to_string(image.rows) +
                          ", ncols " + std::to_string(image.columns) + ")");
  }
  if (!text.NextWord().empty()) throw GridFormatError(TooManyValues(count));
}

}  // namespace

GridImage ReadIsg(std::string_view bytes, const IsgReading& reading) {
  MemoryBytes source(bytes);
  return ReadIsg(source, reading);
}

GridImage ReadIsg(ByteSource& source, const IsgReading& reading) {
  SlidingText text(source);
  text.SkipByteOrderMark();
  const IsgHeader header(text);
  RefuseUnsupported(header);
  const bool dms = BoundsInDms(header);

  GridImage image;
  image.format = GridFormat::Isg;
  image.rows = Count(header, "nrows");
  image.columns = Count(header, "ncols");
  const Axis lat = PlaceAxis(Angle(header, "lat min", dms), Angle(header, "lat max", dms),
                             Angle(header, "delta lat", dms), image.rows, "lat min", "lat max",
                             "delta lat", "nrows");
  const Axis lon = PlaceAxis(Angle(header, "lon min", dms), Angle(header, "lon max", dms),
                             Angle(header, "delta lon", dms), image.columns, "lon min", "lon max",
                             "delta lon", "ncols");
  image.south = lat.first;
  image.latStep = lat.step;
  image.west = lon.first;
  image.lonStep = lon.step;
  CheckPlacement(image);

  std::optional<float> noData;
  if (const std::string* v = header.Find("nodata")) {
    float n;
    const std::string_view s = Trim(*v);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc() || end != s.data() + s.size()) BadValue("nodata", *v, "not a number");
    noData = n;
  }

  const std::size_t count =
      static_cast<std::size_t>(image.rows) * static_cast<std::size_t>(image.columns);
  // Each value takes a character at the least: a header that asks for more
  // values than the file has characters is refused before their memory is
  // taken.
  if (const std::int64_t left = text.Left();
      left >= 0 && count > static_cast<std::uint64_t>(left)) {
    throw GridFormatError("the file is too short for its nrows x ncols = " + std::to_string(count) +
                          " values");
  }
  CheckMemoryForValues(image);
  image.values.resize(count);
  ReadValues(text, image, noData, reading);
  return image;
}

bool LooksLikeIsg(std::string_view start) {
  if (start.starts_with(Utf8ByteOrderMark)) start.remove_prefix(Utf8ByteOrderMark.size());
  std::size_t at = 0;
  while (at < start.size()) {
    const std::size_t end = std::min(start.find_first_of("\r\n", at), start.size());
    std::string_view line = start.substr(at, end - at);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.starts_with("begin_of_head")) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace quorvel
