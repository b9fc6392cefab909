#include "grid/select_grid.h"

#include <sys/mman.h>

#include <cstdint>

#include "grid/header_rules.h"
#include "grid/interpolate.h"
#include "number_text/float_failure.h"
#include "number_text/format_fixed.h"
#include "number_text/io_failure.h"
#include "number_text/real_to_int.h"

namespace quorvel {

namespace {

const char* const NotAValidGridFile = "not a valid grid file";
const char* const TooLargeForTheStore = "not a valid grid file: more than 3000 rows or columns";
const char* const Unknown = " ?";

// Asks the system to back the store with large pages where it can, before a
// load first touches it: a load writes it with a stride of 12 KB, and lookups
// land anywhere in it. Only advice; nothing changes where there are none.
void AdviseLargePages(GridStore& store) {
  constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(store.values.data());
  const auto end = begin + sizeof store.values;
  const std::uintptr_t first = (begin + LargePage - 1) & ~(LargePage - 1);
  const std::uintptr_t last = end & ~(LargePage - 1);
  if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Closes a channel that an error left open. A flag set before an open that
// failed leaves nothing to close, and is passed over.
void CloseLeftOpen(TextChannel& channel, bool& openFlag) {
  if (!openFlag) return;
  if (IsOpen(channel)) {
    CloseChannel(channel);
    CheckIo();
  }
  openFlag = false;
}

// One statement: six numbers, each stored as a double as soon as it is read,
// then the rest of the line; one check for them all.
void ReadHeader(TextChannel& file, GridHeader& header) {
  header.fi1 = StoreDouble(ReadNumber(file));
  header.fi2 = StoreDouble(ReadNumber(file));
  header.la1 = StoreDouble(ReadNumber(file));
  header.la2 = StoreDouble(ReadNumber(file));
  header.dfi = StoreDouble(ReadNumber(file));
  header.dla = StoreDouble(ReadNumber(file));
  SkipLine(file);
  CheckIo();
}

void ShowHeader(const GridHeader& header, FormView& form) {
  form.SetCaption(LabelId::Label2, FormatFixed(header.fi1, 8, 2));
  form.SetCaption(LabelId::Label1, FormatFixed(header.fi2, 8, 2));
  form.SetCaption(LabelId::Label3, FormatFixed(header.la1, 8, 2));
  form.SetCaption(LabelId::Label4, FormatFixed(header.la2, 8, 2));
  form.SetCaption(LabelId::Label5, FormatFixed(header.dfi, 8, 3));
  form.SetCaption(LabelId::Label6, FormatFixed(header.dla, 8, 3));
}

void ShowInvalidHeader(const char* status, FormView& form) {
  form.SetCaption(LabelId::Label8, status);
  for (LabelId label : {LabelId::Label1, LabelId::Label2, LabelId::Label3, LabelId::Label4,
                        LabelId::Label5, LabelId::Label6}) {
    form.SetCaption(label, Unknown);
  }
}

}  // namespace

void Button1Click(ProgramState& state, FormView& form) {
  CloseLeftOpen(state.PointFile, state.PointFileOpen);
  CloseLeftOpen(state.OutputFile, state.OutputFileOpen);

  std::string fileName = "*.*";
  if (!form.ExecuteDialog(DialogId::OpenDialog1, fileName)) return;
  form.SetCaption(LabelId::Label8, NotAValidGridFile);
  state.GridValid = false;
  state.GridFileName = fileName;
  form.SetCaption(LabelId::Label7, state.GridFileName);

  AssignName(state.GridFile, state.GridFileName);
  OpenRead(state.GridFile);
  CheckIo();
  ReadHeader(state.GridFile, state.Header);
  // A file that cannot be read a second time (a pipe, a FIFO, the standard
  // input) stays open, and the second pass goes on from here.
  const bool readAgain = CanReadAgain(state.GridFile);
  if (readAgain) {
    CloseChannel(state.GridFile);
    CheckIo();
  }

  const HeaderVerdict verdict = TestHeader(state.Header);
  if (verdict != HeaderVerdict::Valid && !readAgain) {
    CloseChannel(state.GridFile);
    CheckIo();
  }
  switch (verdict) {
    case HeaderVerdict::BrokenRules:
      ShowInvalidHeader(NotAValidGridFile, form);
      return;
    case HeaderVerdict::TooLarge:
      ShowInvalidHeader(TooLargeForTheStore, form);
      return;
    case HeaderVerdict::Valid:
      break;
  }
  ShowHeader(state.Header, form);
  form.SetCaption(LabelId::Label8, "");
  form.SetCaption(LabelId::Label17, "");
  LoadGridBody(state);
}

void LoadGridBody(ProgramState& state) {
  const GridHeader& first = state.Header;
  state.NRows = RoundToInt(GridSizeBeforeRounding(first.fi1, first.fi2, first.dfi));
  state.NCols = RoundToInt(GridSizeBeforeRounding(first.la1, first.la2, first.dla));

  // Opened again and its header read again, unless the first pass kept it
  // open at the body because it cannot be read twice.
  if (!IsOpen(state.GridFile)) {
    AssignName(state.GridFile, state.GridFileName);
    OpenRead(state.GridFile);
    CheckIo();
    ReadHeader(state.GridFile, state.Header);
  }

  AdviseLargePages(state.Store);
  // North to south, each row west to east; each value has its own check.
  for (std::int32_t r = state.NRows; r >= 1; --r) {
    for (std::int32_t c = 1; c <= state.NCols; ++c) {
      state.Store.At(c, r) = StoreSingle(ReadNumber(state.GridFile));
      CheckIo();
    }
  }
  CloseChannel(state.GridFile);
  CheckIo();
  state.GridValid = true;
}

void PrefetchNodes(const ProgramState& state, float lat, float lon) {
  const GridHeader& h = state.Header;
  // Plain float arithmetic: a node nearby is enough for a hint.
  const float row = (lat - static_cast<float>(h.fi1)) / static_cast<float>(h.fi2 - h.fi1) *
                    static_cast<float>(state.NRows - 1);
  const float column = (lon - static_cast<float>(h.la1)) / static_cast<float>(h.la2 - h.la1) *
                       static_cast<float>(state.NCols - 1);
  if (!(row >= 0 && row < static_cast<float>(state.NRows) && column >= 0 &&
        column < static_cast<float>(state.NCols))) {
    return;
  }
  const auto r = static_cast<std::int32_t>(row) + 1;
  const auto c = static_cast<std::int32_t>(column) + 1;
  __builtin_prefetch(state.Store.values.data() + GridStore::Index(c, r));
  if (c < state.NCols) __builtin_prefetch(state.Store.values.data() + GridStore::Index(c + 1, r));
}

float InterpolateInLoadedGrid(const ProgramState& state, float lat, float lon) {
  const GridHeader& h = state.Header;
  return Interpolate(state.Store, state.NRows, state.NCols, StoreSingle(h.fi1), StoreSingle(h.fi2),
                     StoreSingle(h.la1), StoreSingle(h.la2), lat, lon);
}

}  // namespace quorvel
