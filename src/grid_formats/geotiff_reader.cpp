#include "grid_formats/geotiff_reader.h"

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "grid_formats/prime_meridians.h"
#include "grid_formats/tiff_messages.h"
#include "os/parallel_bands.h"
#include "text_files/io_failure.h"

namespace quorvel {

namespace {

// ---- libtiff over bytes read at any offset ----------------------------------

// One libtiff handle's view of the bytes: a position of its own.
struct HandleFile {
  RandomAccessBytes* bytes;
  toff_t offset = 0;
};

tsize_t ReadProc(thandle_t handle, tdata_t destination, tsize_t size) {
  auto& file = *static_cast<HandleFile*>(handle);
  if (size <= 0) return 0;
  auto* out = static_cast<char*>(destination);
  std::size_t total = 0;
  while (total < static_cast<std::size_t>(size)) {
    const std::size_t n = file.bytes->ReadAt(file.offset + total, out + total,
                                             static_cast<std::size_t>(size) - total);
    if (n == 0) break;
    total += n;
  }
  file.offset += total;
  return static_cast<tsize_t>(total);
}
tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return -1; }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto& file = *static_cast<HandleFile*>(handle);
  const toff_t base = whence == SEEK_CUR   ? file.offset
                      : whence == SEEK_END ? static_cast<toff_t>(file.bytes->Size())
                                           : 0;
  file.offset = base + offset;
  return file.offset;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<HandleFile*>(handle)->bytes->Size(); }
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

TIFFExtendProc previousExtender = nullptr;
void ExtendTags(TIFF* tiff) {
  static const TIFFFieldInfo fields[] = {
      {geotiff_tag::PixelScale, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("ModelPixelScale")},
      {geotiff_tag::TiePoint, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("ModelTiepoint")},
      {geotiff_tag::Transformation, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("ModelTransformation")},
      {geotiff_tag::GeoKeyDirectory, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("GeoKeyDirectory")},
      {geotiff_tag::GeoDoubleParams, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1,
       const_cast<char*>("GeoDoubleParams")},
      {geotiff_tag::GdalMetadata, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
       const_cast<char*>("GDALMetadata")},
      {geotiff_tag::GdalNoData, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
       const_cast<char*>("GDALNoDataValue")},
  };
  TIFFMergeFieldInfo(tiff, fields, sizeof fields / sizeof fields[0]);
  if (previousExtender != nullptr) previousExtender(tiff);
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

[[noreturn]] void Fail(const std::string& what) {
  std::string message = what;
  if (!TiffError().empty()) message += " (" + TiffError() + ")";
  throw GridFormatError(message);
}

template <typename T>
T Field(TIFF* tiff, ttag_t tag, T fallback) {
  T value = fallback;
  if (TIFFGetFieldDefaulted(tiff, tag, &value) != 1) return fallback;
  return value;
}

// A tag of counted doubles, or an empty view.
std::pair<const double*, std::uint16_t> Doubles(TIFF* tiff, ttag_t tag) {
  std::uint16_t count = 0;
  double* values = nullptr;
  if (TIFFGetField(tiff, tag, &count, &values) != 1 || values == nullptr) return {nullptr, 0};
  return {values, count};
}

// The geokeys whose values are short numbers, and those of one double each
// (held in the GeoDoubleParams tag).
struct GeoKeyValues {
  std::map<unsigned, unsigned> shorts;
  std::map<unsigned, double> doubles;
};

GeoKeyValues GeoKeys(TIFF* tiff) {
  GeoKeyValues keys;
  std::uint16_t count = 0;
  std::uint16_t* words = nullptr;
  if (TIFFGetField(tiff, geotiff_tag::GeoKeyDirectory, &count, &words) != 1 || words == nullptr) {
    return keys;
  }
  // A header of four words, then four words a key: id, location, count,
  // value; location 0 holds the value itself, GeoDoubleParams' location the
  // index of its first double.
  if (count < 4) Fail("the GeoKeyDirectory tag is too short");
  const unsigned number = words[3];
  if (4 + 4 * static_cast<std::size_t>(number) > count)
    Fail("the GeoKeyDirectory tag is cut short");
  const auto [doubles, doubleCount] = Doubles(tiff, geotiff_tag::GeoDoubleParams);
  for (unsigned k = 0; k < number; ++k) {
    const std::uint16_t* key = words + 4 + 4 * k;
    if (key[1] == 0) keys.shorts[key[0]] = key[3];
    if (key[1] == geotiff_tag::GeoDoubleParams && key[2] == 1 && key[3] < doubleCount) {
      keys.doubles[key[0]] = doubles[key[3]];
    }
  }
  return keys;
}

// How one stored sample is written: an unsigned or signed integer or a float,
// of so many bits.
struct SampleType {
  std::uint16_t format = SAMPLEFORMAT_IEEEFP;
  std::uint16_t bits = 32;

  std::size_t Bytes() const { return bits / 8u; }
  bool IsFloat32() const { return format == SAMPLEFORMAT_IEEEFP && bits == 32; }
};

std::string SampleFormatName(std::uint16_t format) {
  switch (format) {
    case SAMPLEFORMAT_UINT:
      return "unsigned integers";
    case SAMPLEFORMAT_INT:
      return "signed integers";
    case SAMPLEFORMAT_IEEEFP:
      return "floats";
    case SAMPLEFORMAT_COMPLEXINT:
      return "complex integers";
    case SAMPLEFORMAT_COMPLEXIEEEFP:
      return "complex floats";
    default:
      return "samples of format " + std::to_string(format);
  }
}

// A compression whose codec this build's libtiff was made without (the
// Windows build's has only those needing no library but zlib): refused by
// name before any chunk is read, rather than as a chunk that cannot be read.
void CheckCompression(TIFF* tiff) {
  const auto scheme = Field<std::uint16_t>(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  if (TIFFIsCODECConfigured(scheme) == 1) return;
  const TIFFCodec* codec = TIFFFindCODEC(scheme);
  const std::string name = codec != nullptr ? codec->name : "scheme " + std::to_string(scheme);
  TiffError().clear();  // libtiff's own word for it says less
  Fail("the grid's compression, " + name +
       ", is one this build cannot decode; convert it to DEFLATE, LZW or none "
       "(gdal_translate -co COMPRESS=DEFLATE)");
}

SampleType ReadSampleType(TIFF* tiff) {
  const auto samples = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  const SampleType type{Field<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT),
                        Field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE, 1)};
  if (samples != 1) {
    Fail("the image has " + std::to_string(samples) + " bands; only single-band grids are read");
  }
  const bool integer = type.format == SAMPLEFORMAT_UINT || type.format == SAMPLEFORMAT_INT;
  const bool readable =
      integer ? type.bits == 8 || type.bits == 16 || type.bits == 32
              : type.format == SAMPLEFORMAT_IEEEFP && (type.bits == 32 || type.bits == 64);
  if (!readable) {
    Fail("the samples are " + std::to_string(type.bits) + "-bit " + SampleFormatName(type.format) +
         "; only 8-, 16- and 32-bit integers and 32- and 64-bit floats are read");
  }
  return type;
}

// Longitudes counted from another prime meridian than Greenwich's taken to
// Greenwich's: the meridian given in degrees, by its EPSG code, or by the
// EPSG code of a geographic CRS on it.
void CountLongitudesFromGreenwich(const GeoKeyValues& keys, GridImage& image) {
  if (const auto it = keys.doubles.find(geokey::PrimeMeridianLongitude); it != keys.doubles.end()) {
    if (!std::isfinite(it->second)) Fail("GeogPrimeMeridianLongGeoKey is not a finite number");
    CountFromGreenwich(image, "GeogPrimeMeridianLongGeoKey", it->second);
    return;
  }
  if (const auto it = keys.shorts.find(geokey::PrimeMeridian);
      it != keys.shorts.end() && it->second != geokey::Greenwich) {
    const std::optional<PrimeMeridian> meridian = PrimeMeridianByCode(it->second);
    if (!meridian) {
      Fail("GeogPrimeMeridianGeoKey is " + std::to_string(it->second) +
           ", a prime meridian other than Greenwich that this reader does not know");
    }
    CountFromGreenwich(image, meridian->name, meridian->east);
    return;
  }
  if (const auto it = keys.shorts.find(geokey::GeographicType); it != keys.shorts.end()) {
    if (const std::optional<PrimeMeridian> meridian = PrimeMeridianOfCrs(it->second)) {
      CountFromGreenwich(
          image, std::string(meridian->name) + " (of EPSG:" + std::to_string(it->second) + ")",
          meridian->east);
    }
  }
}

void CheckGeoKeys(const std::map<unsigned, unsigned>& keys, bool& pixelIsPoint) {
  if (const auto it = keys.find(geokey::ModelType);
      it != keys.end() && it->second != geokey::ModelTypeGeographic) {
    Fail("GTModelTypeGeoKey is " + std::to_string(it->second) +
         "; only geographic (latitude/longitude) grids are read, not projected ones");
  }
  if (const auto it = keys.find(geokey::AngularUnits);
      it != keys.end() && it->second != geokey::AngularDegree) {
    Fail("GeogAngularUnitsGeoKey is " + std::to_string(it->second) + "; only degrees are read");
  }
  pixelIsPoint = false;
  if (const auto it = keys.find(geokey::RasterType); it != keys.end()) {
    if (it->second == geokey::RasterPixelIsPoint) {
      pixelIsPoint = true;
    } else if (it->second != geokey::RasterPixelIsArea) {
      Fail("GTRasterTypeGeoKey is " + std::to_string(it->second));
    }
  }
}

// ---- GDAL's metadata: the scale and offset of band 1 ------------------------

// One <Item> of GDAL's metadata text, such as
//   <Item name="SCALE" sample="0" role="scale">2</Item>
struct MetadataItem {
  std::map<std::string, std::string, std::less<>> attributes;
  std::string_view text;

  std::string_view Attribute(std::string_view name) const {
    const auto it = attributes.find(name);
    return it == attributes.end() ? std::string_view{} : std::string_view(it->second);
  }
};

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ':' ||
         c == '.';
}

// Names the element by its first characters, on one line.
[[noreturn]] void FailMetadata(std::string_view xml, std::size_t elementStart) {
  std::string excerpt(xml.substr(elementStart, 40));
  std::replace_if(
      excerpt.begin(), excerpt.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; },
      ' ');
  Fail("the GDAL metadata tag has a malformed <Item> element: \"" + excerpt + "\"");
}

// The attributes of the item that starts at `start`, from `at` (after its
// name) up to its '>' or '/>'; `at` is left after that. True when the item
// closes itself, without text.
bool ReadAttributes(std::string_view xml, std::size_t start, std::size_t& at, MetadataItem& item) {
  for (;;) {
    while (at < xml.size() && IsXmlSpace(xml[at])) ++at;
    if (at >= xml.size()) FailMetadata(xml, start);
    if (xml[at] == '>') {
      ++at;
      return false;
    }
    if (xml.substr(at, 2) == "/>") {
      at += 2;
      return true;
    }
    const std::size_t nameStart = at;
    while (at < xml.size() && IsNameCharacter(xml[at])) ++at;
    const std::string_view name = xml.substr(nameStart, at - nameStart);
    while (at < xml.size() && IsXmlSpace(xml[at])) ++at;
    if (name.empty() || at >= xml.size() || xml[at] != '=') FailMetadata(xml, start);
    ++at;
    while (at < xml.size() && IsXmlSpace(xml[at])) ++at;
    if (at >= xml.size() || (xml[at] != '"' && xml[at] != '\'')) FailMetadata(xml, start);
    const std::size_t close = xml.find(xml[at], at + 1);
    if (close == std::string_view::npos) FailMetadata(xml, start);
    item.attributes[std::string(name)] = std::string(xml.substr(at + 1, close - at - 1));
    at = close + 1;
  }
}

// The <Item> elements of GDAL's metadata text, in their order. The text is
// read only as far as its items go: the enclosing <GDALMetadata> element and
// anything outside an item are left aside.
std::vector<MetadataItem> MetadataItems(std::string_view xml) {
  std::vector<MetadataItem> items;
  constexpr std::string_view Open = "<Item", Close = "</Item>";
  std::size_t at = 0;
  while ((at = xml.find(Open, at)) != std::string_view::npos) {
    const std::size_t start = at;
    at += Open.size();
    // <Items> or <ItemList> would be other elements.
    if (at < xml.size() && !IsXmlSpace(xml[at]) && xml[at] != '>' && xml[at] != '/') continue;
    MetadataItem item;
    if (!ReadAttributes(xml, start, at, item)) {
      const std::size_t end = xml.find(Close, at);
      if (end == std::string_view::npos) FailMetadata(xml, start);
      item.text = xml.substr(at, end - at);
      at = end + Close.size();
    }
    items.push_back(std::move(item));
  }
  return items;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A scale or offset: a finite number, with nothing but blanks around it.
double MetadataNumber(std::string_view text, const char* what) {
  std::string_view number = text;
  while (!number.empty() && IsXmlSpace(number.front())) number.remove_prefix(1);
  while (!number.empty() && IsXmlSpace(number.back())) number.remove_suffix(1);
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc{} || end != number.data() + number.size() ||
      !std::isfinite(value)) {
    Fail(std::string("the ") + what + " of band 1 in the GDAL metadata tag is not a number: \"" +
         std::string(text) + "\"");
  }
  return value;
}

// value = stored x scale + offset, as GDAL gives a band's values.
struct Scaling {
  double scale = 1;
  double offset = 0;

  bool Changes() const { return scale != 1 || offset != 0; }
};

// An item's role says what it is (GDAL names it after the role too, but the
// role is what GDAL goes by); sample 0 is band 1, and items of the dataset
// (no sample) or of other bands say nothing about it.
Scaling BandOneScaling(TIFF* tiff) {
  Scaling scaling;
  char* xml = nullptr;
  if (TIFFGetField(tiff, geotiff_tag::GdalMetadata, &xml) != 1 || xml == nullptr) return scaling;
  bool hasScale = false, hasOffset = false;
  for (const MetadataItem& item : MetadataItems(xml)) {
    if (item.Attribute("sample") != "0") continue;
    const std::string_view role = item.Attribute("role");
    const bool isScale = EqualsIgnoringCase(role, "scale");
    if (!isScale && !EqualsIgnoringCase(role, "offset")) continue;
    const char* what = isScale ? "scale" : "offset";
    bool& seen = isScale ? hasScale : hasOffset;
    if (seen) Fail(std::string("the GDAL metadata tag gives the ") + what + " of band 1 twice");
    seen = true;
    (isScale ? scaling.scale : scaling.offset) = MetadataNumber(item.text, what);
  }
  return scaling;
}

// ---- the samples into the grid's values -------------------------------------

// What the stored samples mean: GDAL's no-data value, compared with a sample
// as stored, then the scale and offset.
struct SampleMeaning {
  bool hasNoData = false;
  double noData = 0;  // the no-data value in the sample's own type, widened
  Scaling scaling;
};

// GDAL writes the no-data value as text. A 32-bit float file's text, such as
// "-88.8888", means the float nearest to it, so it is read as a float.
SampleMeaning ReadSampleMeaning(TIFF* tiff, const SampleType& type) {
  SampleMeaning meaning;
  meaning.scaling = BandOneScaling(tiff);
  char* text = nullptr;
  if (TIFFGetField(tiff, geotiff_tag::GdalNoData, &text) != 1 || text == nullptr) return meaning;
  char* end = nullptr;
  meaning.noData = type.IsFloat32() ? std::strtof(text, &end) : std::strtod(text, &end);
  if (end == text) Fail(std::string("the GDAL no-data tag is not a number: ") + text);
  meaning.hasNoData = true;
  return meaning;
}

// A value computed in double, rounded to the grid's float once.
float RoundedToFloat(double value) {
  const float rounded = static_cast<float>(value);
  if (std::isinf(rounded)) {
    Fail(std::isinf(value) ? "the grid holds an infinite value"
                           : "the grid holds a value beyond the range of 32-bit floats");
  }
  return rounded;
}

// A grid value out of a stored sample. A 32-bit float without a scale or
// offset is taken as it is, every bit of it (a NaN's too).
template <typename Stored>
float GridValueOf(Stored stored, const SampleMeaning& meaning) {
  const double wide = static_cast<double>(stored);
  if (meaning.hasNoData && wide == meaning.noData) return std::nanf("");
  if (meaning.scaling.Changes()) {
    return RoundedToFloat(wide * meaning.scaling.scale + meaning.scaling.offset);
  }
  if constexpr (std::is_same_v<Stored, float>) {
    if (std::isinf(stored)) Fail("the grid holds an infinite value");
    return stored;
  } else {
    return RoundedToFloat(wide);
  }
}

// `count` samples as libtiff decodes them (in this machine's byte order) into
// as many grid values.
using DecodeSamples = void (*)(const unsigned char* stored, std::size_t count,
                               const SampleMeaning& meaning, float* out);

template <typename Stored>
void Decode(const unsigned char* stored, std::size_t count, const SampleMeaning& meaning,
            float* out) {
  for (std::size_t k = 0; k < count; ++k) {
    Stored sample;
    std::memcpy(&sample, stored + k * sizeof(Stored), sizeof(Stored));
    out[k] = GridValueOf(sample, meaning);
  }
}

DecodeSamples DecoderFor(const SampleType& type) {
  if (type.format == SAMPLEFORMAT_IEEEFP) return type.bits == 32 ? Decode<float> : Decode<double>;
  const bool isSigned = type.format == SAMPLEFORMAT_INT;
  switch (type.bits) {
    case 8:
      return isSigned ? Decode<std::int8_t> : Decode<std::uint8_t>;
    case 16:
      return isSigned ? Decode<std::int16_t> : Decode<std::uint16_t>;
    default:
      return isSigned ? Decode<std::int32_t> : Decode<std::uint32_t>;
  }
}

// The rows of tiles or strips, from north to south in image order, into the
// image's rows from the south. A large grid's tiles or strips are decoded on
// every core, each thread through a libtiff handle of its own.
class SampleReader {
 public:
  SampleReader(const SampleType& type, const SampleMeaning& meaning, GridImage& image)
      : bytes_(type.Bytes()), decode_(DecoderFor(type)), meaning_(meaning), image_(image) {}

  // openAnother gives a further handle on the same file, for another thread.
  void Read(TIFF* tiff, const std::function<TiffHandle()>& openAnother) {
    Layout(tiff);
    const std::uint64_t pixels = std::uint64_t{width_} * height_;
    const auto cores = static_cast<std::uint64_t>(Cores());
    const auto threads = static_cast<std::uint32_t>(
        pixels < (std::uint64_t{1} << 21) ? 1 : std::min<std::uint64_t>({cores, 4, chunks_}));
    std::vector<TiffHandle> others;
    for (std::uint32_t k = 1; k < threads; ++k) {
      others.push_back(openAnother());
      if (!others.back()) Fail("not a readable TIFF file");
    }
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> workers;
    for (std::uint32_t k = 1; k < threads; ++k) {
      try {
        workers.emplace_back([this, k, threads, &others, &failures] {
          try {
            ReadChunks(others[k - 1].get(), k, threads);
          } catch (...) {
            failures[k] = std::current_exception();
          }
        });
      } catch (const std::system_error&) {
        later_.push_back(k);  // no thread to be had: this one reads those chunks too
      }
    }
    try {
      ReadChunks(tiff, 0, threads);
      for (std::uint32_t k : later_) ReadChunks(tiff, k, threads);
    } catch (...) {
      failures[0] = std::current_exception();
    }
    for (std::thread& worker : workers) worker.join();
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
  }

 private:
  // The tiles' or strips' size and count.
  void Layout(TIFF* tiff) {
    width_ = static_cast<std::uint32_t>(image_.columns);
    height_ = static_cast<std::uint32_t>(image_.rows);
    tiled_ = TIFFIsTiled(tiff) != 0;
    if (tiled_) {
      chunkWidth_ = Field<std::uint32_t>(tiff, TIFFTAG_TILEWIDTH, 0);
      chunkHeight_ = Field<std::uint32_t>(tiff, TIFFTAG_TILELENGTH, 0);
      // Tiles are a few hundred pixels a side; one of many millions of
      // pixels is no grid's.
      constexpr std::uint64_t LargestTilePixels = std::uint64_t{4096} * 4096;
      if (chunkWidth_ == 0 || chunkHeight_ == 0 ||
          static_cast<std::uint64_t>(chunkWidth_) * chunkHeight_ > LargestTilePixels) {
        Fail("the tiles are " + std::to_string(chunkWidth_) + " x " + std::to_string(chunkHeight_) +
             " pixels");
      }
    } else {
      chunkWidth_ = width_;
      chunkHeight_ = std::min(Field<std::uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP, height_), height_);
      if (chunkHeight_ == 0) Fail("the strips have no rows");
    }
    across_ = (width_ + chunkWidth_ - 1) / chunkWidth_;
    chunks_ = across_ * ((height_ + chunkHeight_ - 1) / chunkHeight_);
  }

  // Chunks first, first + step, ... of the image, through one handle.
  void ReadChunks(TIFF* tiff, std::uint32_t first, std::uint32_t step) {
    std::vector<unsigned char> chunk(static_cast<std::size_t>(chunkWidth_) * chunkHeight_ * bytes_);
    for (std::uint32_t index = first; index < chunks_; index += step) {
      const std::uint32_t x = index % across_ * chunkWidth_;
      const std::uint32_t y = index / across_ * chunkHeight_;
      const std::uint32_t rows = std::min(chunkHeight_, height_ - y);
      const std::uint32_t columns = std::min(chunkWidth_, width_ - x);
      const std::uint32_t stored =
          tiled_ ? TIFFComputeTile(tiff, x, y, 0, 0) : TIFFComputeStrip(tiff, y, 0);
      if (TIFFGetStrileByteCount(tiff, stored) == 0) {
        // A chunk never written (GDAL's sparse files): its nodes have no data.
        for (std::uint32_t r = 0; r < rows; ++r) PutNoData(y + r, x, columns);
        continue;
      }
      if (tiled_) {
        const auto size = static_cast<tmsize_t>(chunk.size());
        if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, x, y, 0, 0), chunk.data(), size) <
            size) {
          // A read that failed is told as the failure, raised here: its code
          // is this thread's, which may be a worker's, not the caller's.
          CheckIo();
          Fail("the tile at row " + std::to_string(y) + ", column " + std::to_string(x) +
               " cannot be read whole");
        }
      } else {
        const auto size = static_cast<tmsize_t>(std::size_t{rows} * width_ * bytes_);
        if (TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, 0), chunk.data(), size) < size) {
          CheckIo();
          Fail("the strip at row " + std::to_string(y) + " cannot be read whole");
        }
      }
      for (std::uint32_t r = 0; r < rows; ++r) {
        Put(chunk.data() + static_cast<std::size_t>(r) * chunkWidth_ * bytes_, y + r, x, columns);
      }
    }
  }

  // No data for `count` nodes of image row `imageRow` from column `column` on.
  void PutNoData(std::uint32_t imageRow, std::uint32_t column, std::uint32_t count) {
    const auto row = static_cast<std::int32_t>(height_ - 1 - imageRow);
    float* first = &image_.At(row, static_cast<std::int32_t>(column));
    std::fill(first, first + count, std::numeric_limits<float>::quiet_NaN());
  }

  // `count` samples of image row `imageRow` from column `column` on.
  void Put(const unsigned char* stored, std::uint32_t imageRow, std::uint32_t column,
           std::uint32_t count) {
    const auto row = static_cast<std::int32_t>(height_ - 1 - imageRow);
    decode_(stored, count, meaning_, &image_.At(row, static_cast<std::int32_t>(column)));
  }

  std::size_t bytes_;  // of one stored sample
  DecodeSamples decode_;
  const SampleMeaning& meaning_;
  GridImage& image_;
  std::uint32_t width_ = 0, height_ = 0;
  bool tiled_ = false;
  std::uint32_t chunkWidth_ = 0, chunkHeight_ = 0;  // a strip: the image's width
  std::uint32_t across_ = 0, chunks_ = 0;
  std::vector<std::uint32_t> later_;  // chunk sets no thread could be started for
};

// ---- where the nodes lie ----------------------------------------------------

// Rows that run north. A negative pixel height says so by the letter of
// GeoTIFF, though some writers meant north-up by it; either way the grid
// cannot be placed with certainty.
[[noreturn]] void RefuseSouthUp(const char* why) {
  Fail(std::string("the grid is stored south-up (") + why +
       ", so its image rows run from south to north); only north-up grids are read");
}

// A ModelTransformation places the grid by an affine matrix, which GDAL writes
// for grids that a tie point and a pixel scale cannot place: rotated or
// sheared ones, and south-up ones. Only tells which it is.
[[noreturn]] void RefuseTransformation(const double* matrix, std::uint16_t count) {
  if (count < 16) Fail("the ModelTransformation tag is too short");
  // Longitude = m[0] i + m[1] j + m[3], latitude = m[4] i + m[5] j + m[7]
  // for pixel column i and row j.
  if (matrix[1] != 0 || matrix[4] != 0) {
    Fail(
        "the grid is rotated or sheared (its ModelTransformation tag has rotation terms); only "
        "grids whose rows run along parallels are read");
  }
  if (matrix[5] > 0) RefuseSouthUp("its ModelTransformation tag has a positive pixel height");
  Fail(
      "the grid is placed by a ModelTransformation tag; only a tie point and a pixel scale are "
      "read");
}

// The tie point places raster position (i, j) at (x, y); the pixel scale
// gives a pixel's width and height, its height positive when the image's rows
// run from north to south. Pixel centres lie half a pixel in from their
// corners when a pixel is an area.
void PlaceGrid(TIFF* tiff, bool pixelIsPoint, GridImage& image) {
  const auto [scale, scaleCount] = Doubles(tiff, geotiff_tag::PixelScale);
  const auto [tie, tieCount] = Doubles(tiff, geotiff_tag::TiePoint);
  if (scale == nullptr || tie == nullptr) {
    const auto [matrix, matrixCount] = Doubles(tiff, geotiff_tag::Transformation);
    if (matrix != nullptr) RefuseTransformation(matrix, matrixCount);
    Fail("the file has no ModelTiepoint and ModelPixelScale tags that place the grid");
  }
  if (scaleCount < 2 || tieCount < 6) Fail("the ModelTiepoint or ModelPixelScale tag is too short");
  if (tieCount > 6) Fail("the file has several tie points; only one is read");
  if (scale[1] < 0) RefuseSouthUp("its ModelPixelScale tag has a negative y scale");
  const double shift = pixelIsPoint ? 0.0 : 0.5;
  image.lonStep = scale[0];
  image.latStep = scale[1];
  image.west = tie[3] + (shift - tie[0]) * scale[0];
  const double north = tie[4] - (shift - tie[1]) * scale[1];
  image.south = north - (image.rows - 1) * scale[1];
}

// A file cut short is refused before the memory its image would take: every
// tile or strip written must lie within the file.
void RefuseChunksPastTheEnd(TIFF* tiff, std::uint64_t fileSize) {
  const std::uint32_t chunks =
      TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
  for (std::uint32_t k = 0; k < chunks; ++k) {
    const std::uint64_t bytes = TIFFGetStrileByteCount(tiff, k);
    const std::uint64_t offset = TIFFGetStrileOffset(tiff, k);
    if (bytes > 0 && (offset > fileSize || bytes > fileSize - offset)) {
      Fail(std::string("the file is cut short: its ") + (TIFFIsTiled(tiff) ? "tile " : "strip ") +
           std::to_string(k + 1) + " of " + std::to_string(chunks) + " ends at byte " +
           std::to_string(offset + bytes) + " of " + std::to_string(fileSize));
    }
  }
}

}  // namespace

void RegisterGeoTiffTags() {
  static std::once_flag once;
  std::call_once(once, [] { previousExtender = TIFFSetTagExtender(ExtendTags); });
}

GridImage ReadGeoTiff(std::string_view bytes) {
  MemoryRandomAccess source(bytes);
  return ReadGeoTiff(source);
}

GridImage ReadGeoTiff(RandomAccessBytes& source) {
  RegisterGeoTiffTags();
  CatchTiffMessages();
  // Each handle reads through a file position of its own.
  std::deque<HandleFile> files;
  const auto open = [&files, &source] {
    HandleFile& file = files.emplace_back(HandleFile{&source});
    return TiffHandle(TIFFClientOpen("grid", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc,
                                     SizeProc, MapProc, UnmapProc));
  };
  const TiffHandle tiff = open();
  if (!tiff) Fail("not a readable TIFF file");
  TIFF* t = tiff.get();
  CheckCompression(t);
  const SampleType type = ReadSampleType(t);

  GridImage image;
  image.format = GridFormat::GeoTiff;
  const auto width = Field<std::uint32_t>(t, TIFFTAG_IMAGEWIDTH, 0);
  const auto height = Field<std::uint32_t>(t, TIFFTAG_IMAGELENGTH, 0);
  if (width > 1000000 || height > 1000000) Fail("the image is larger than any grid read here");
  image.columns = static_cast<std::int32_t>(width);
  image.rows = static_cast<std::int32_t>(height);

  bool pixelIsPoint = false;
  const GeoKeyValues keys = GeoKeys(t);
  CheckGeoKeys(keys.shorts, pixelIsPoint);
  PlaceGrid(t, pixelIsPoint, image);
  CountLongitudesFromGreenwich(keys, image);
  CheckPlacement(image);

  const SampleMeaning meaning = ReadSampleMeaning(t, type);
  RefuseChunksPastTheEnd(t, source.Size());
  CheckMemoryForValues(image);
  image.values.resize(static_cast<std::size_t>(width) * height);
  SampleReader(type, meaning, image).Read(t, open);
  return image;
}

bool LooksLikeGeoTiff(std::string_view start) {
  return start.starts_with(std::string_view("II*\0", 4)) ||
         start.starts_with(std::string_view("MM\0*", 4)) ||
         start.starts_with(std::string_view("II+\0", 4)) ||
         start.starts_with(std::string_view("MM\0+", 4));
}

}  // namespace quorvel
