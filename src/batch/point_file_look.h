#pragma once

#include <optional>

#include "batch/batch_form.h"
#include "point_formats/table_look.h"

namespace quorvel {

// How a point file given by name shows that it is rather a CSV or xyz file
// (LookForTable), from its first bytes. Only a regular file is looked at:
// standard input, a pipe or a device gives its bytes once, to the reading
// of the points. A file that cannot be opened shows nothing here; its
// reading tells why.
std::optional<TableLook> LookAtPointFile(const FileArgument& file);

// What a point file's error or problem ends with when the file looks so:
// "; its first line is a CSV header: quorvel-batch --in csv reads it".
std::string TableLookHint(const std::optional<TableLook>& look);

// The warning for a point file that looks so but was read as points.
std::string TableLookWarning(const TableLook& look, const FileArgument& file);

}  // namespace quorvel
