/*
 * Turns command-line grid arguments into loaded, named grids, each with its JSON summary written
 * once at start-up. Open splits an argument into name and path, checks both, loads the file and
 * keeps the entry; the first refusal throws and drops the grids loaded so far. Afterwards Find and
 * SummariesJson only read, handing out what Open prepared.
 */
#include "serve/grid_catalog.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "command_files/command_file.h"
#include "grid/grid_summary.h"

namespace quorvel {

namespace {

// A name a URL carries as it is: letters, digits, '-', '_' and '.'.
bool IsPlainName(const std::string& name) {
  // "." and ".." consist of allowed characters, but in a URL path they mean a step between folders
  // and would be resolved away.
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

// A node's value as the float it is (43.125, not 43.125000000000...): its
// shortest digits, read back as a double.
nlohmann::json Number(float value) {
  // JSON has no NaN or infinity, so a grid without values gets null for its minimum and maximum.
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  // to_chars writes no terminating null, so one byte is kept back for the one strtod needs.
  const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

std::string SummaryJson(const std::string& name, const std::string& path, const GridSummary& s) {
  nlohmann::json details = nlohmann::json::object();
  for (const auto& [key, text] : s.details) details[key] = text;
  const nlohmann::json summary = {
      {"name", name},
      {"file", std::filesystem::path(path).filename().string()},
      {"format", s.format},
      {"south", s.nodes.south},
      {"north", s.nodes.north},
      {"west", s.nodes.west},
      {"east", s.nodes.east},
      {"lat_step", s.nodes.latStep},
      {"lon_step", s.nodes.lonStep},
      {"rows", s.rows},
      {"columns", s.columns},
      {"no_data", s.noData},
      {"minimum", Number(s.minimum)},
      {"maximum", Number(s.maximum)},
      {"details", details},
  };
  // A file name or detail may hold bytes that are not UTF-8. By default dump would throw on them;
  // here they are replaced.
  return summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void SplitGridArgument(const std::string& argument, std::string& name, std::string& path) {
  // The first '=' divides, so "a=b=c.gtx" gives the name a and the path b=c.gtx. A path that holds
  // '=' itself needs a name in front.
  const std::size_t equals = argument.find('=');
  if (equals != std::string::npos) {
    name = argument.substr(0, equals);
    path = argument.substr(equals + 1);
  } else {
    name = std::filesystem::path(argument).stem().string();
    path = argument;
  }
}

GridCatalog GridCatalog::Open(const std::vector<std::string>& arguments, std::ostream& err,
                              const std::vector<std::int32_t>& bands) {
  GridCatalog catalog;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    auto entry = std::make_unique<Entry>();
    SplitGridArgument(argument, entry->name, entry->path);
    if (!IsPlainName(entry->name)) {
      throw CatalogRefused(
          "grid name \"" + entry->name + "\" (of " + argument +
          "): use letters, digits, '-', '_' and '.'; or name it: NAME=" + entry->path);
    }
    if (entry->path.empty()) throw CatalogRefused("grid " + entry->name + " names no file");
    if (catalog.byName_.count(entry->name) != 0) {
      throw CatalogRefused("grid name " + entry->name +
                           " given twice; name one: NAME=" + entry->path);
    }
    // Read into memory, not looked up in place: the service keeps its grids
    // while their files may be replaced.
    std::optional<LoadedGrid> loaded =
        OpenGridFor(FileArgument{entry->path, k < bands.size() ? bands[k] : 0}, false, err, err,
                    "quorvel-serve");
    if (!loaded) throw CatalogRefused("grid " + entry->path + " did not open");
    entry->grid = std::move(*loaded);
    const GridSummary summary = SummarizeGrid(entry->grid);
    entry->summaryJson = SummaryJson(entry->name, entry->path, summary);
    entry->minimum = summary.minimum;
    entry->maximum = summary.maximum;
    // The pointer is taken before the entry is moved. It stays good when the vector grows or the
    // catalog is moved, because the Entry itself stays where it is on the heap.
    catalog.byName_[entry->name] = entry.get();
    catalog.entries_.push_back(std::move(entry));
  }
  return catalog;
}

const GridCatalog::Entry* GridCatalog::Find(const std::string& name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

std::string GridCatalog::SummariesJson() const {
  std::string out = "[";
  for (const auto& entry : entries_) {
    // Only the opening bracket is there before the first summary, so no comma precedes it; no
    // grids give "[]".
    if (out.size() > 1) out += ',';
    out += entry->summaryJson;
  }
  return out + "]\n";
}

}  // namespace quorvel
