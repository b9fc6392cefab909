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
#include "map/map_report.h"
#include "win32_window/win32_map_painter.h"

namespace {

// GDI+ writes no SVG or PDF: RunMapPicture refuses them for this build.
std::string GdiplusPng(const quorvel::ProgramState& state, const quorvel::MapReport& report) {
  const quorvel::ReportPicture picture = quorvel::PrepareReport(state, report);
  return quorvel::EncodePng(quorvel::MapPixels(picture.scene, picture.shading), report.width,
                            report.height);
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::PrepareBatchProcess();
  try {
    return quorvel::RunMapPicture(quorvel::CommandArguments(argc, argv), std::cout, std::cerr,
                                  quorvel::StartGdiplus, GdiplusPng, false);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
    return quorvel::BatchFailed;
  }
}
