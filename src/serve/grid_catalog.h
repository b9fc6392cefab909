#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "grid/loaded_grid.h"

namespace quorvel {

// The grids a service answers for, opened once at start-up and named: a
// request names a grid, never a file.
class GridCatalog {
 public:
  struct Entry {
    std::string name;
    std::string path;
    LoadedGrid grid;
    // Its summary as JSON, as quorvel-batch --info tells it.
    std::string summaryJson;
    // The smallest and largest value of its nodes (NaN with none): the
    // colours of its map span them.
    float minimum = 0, maximum = 0;
  };

  // Opens each "name=path" or "path" (named by the file's stem), as the
  // batch command opens a grid, at the band bands gives it (from 1; none
  // where bands is short); a failure is told on err as it tells it.
  // Raises CatalogRefused for a grid that did not open or a name given twice.
  static GridCatalog Open(const std::vector<std::string>& arguments, std::ostream& err,
                          const std::vector<std::int32_t>& bands = {});

  // The grid of the name; nullptr for none.
  const Entry* Find(const std::string& name) const;
  const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_; }
  // Every grid's summary, as a JSON array.
  std::string SummariesJson() const;

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
  std::map<std::string, const Entry*, std::less<>> byName_;
};

// A grid argument that cannot be served, told in the user's words.
class CatalogRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The name of a grid argument ("name=path": name; "dir/egm96_15.gtx":
// egm96_15) and its path.
void SplitGridArgument(const std::string& argument, std::string& name, std::string& path);

}  // namespace quorvel
