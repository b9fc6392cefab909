// quorvel-map.exe GRID_FILE [POINT_FILE] OUT.png [--size WxH]: the map
// window's picture of a grid and its points, drawn with GDI+ and encoded by
// the Windows Imaging Component, without a window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "batch/batch_run.h"
#include "batch/map_picture_run.h"
#include "batch/process_setup.h"
#include "map/map_session.h"
#include "win32_window/win32_map_painter.h"

namespace {

std::string GdiplusPng(const quorvel::ProgramState& state, int width, int height,
                       quorvel::ColourSpan colours, bool names,
                       std::shared_ptr<const quorvel::GeoLines> lines) {
  quorvel::MapSession session(state);
  session.SetColourSpan(colours);
  session.SetNames(names);
  session.SetLinesShown(lines != nullptr);
  session.SetLines(std::move(lines));
  session.Prepare(width, height);
  return quorvel::EncodePng(quorvel::MapPixels(session.Scene(), session.Shading()), width, height);
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::PrepareBatchProcess();
  try {
    return quorvel::RunMapPicture(quorvel::CommandArguments(argc, argv), std::cout, std::cerr,
                                  quorvel::StartGdiplus, GdiplusPng);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
    return quorvel::BatchFailed;
  }
}
