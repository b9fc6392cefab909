// quorvel-map GRID_FILE [POINT_FILE] OUT.png [--size WxH]: the map window's
// picture of a grid and its points, drawn with Qt without a display.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/map_picture_run.h"
#include "map_window/map_painter.h"
#include "program/dispatch.h"

namespace {

// Qt's messages as Qt writes them, but for the one that tells that the
// runtime folder of a desktop session is not set: a command that draws
// without a display needs none.
QtMessageHandler qtHandler = nullptr;
void QuietAboutTheRuntimeFolder(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (qtHandler != nullptr) {
    qtHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

std::string QtPng(const quorvel::ProgramState& state, int width, int height,
                  quorvel::ColourSpan colours, bool names,
                  std::shared_ptr<const quorvel::GeoLines> lines) {
  const QImage picture = quorvel::RenderMap(state, width, height, colours, names, std::move(lines));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) {
    throw quorvel::CommandRefused("the picture could not be encoded as PNG");
  }
  return std::string(png.constData(), static_cast<std::size_t>(png.size()));
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<QGuiApplication> application;
  // No display is needed: Qt draws into the picture on its offscreen platform.
  auto startQt = [&] {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(QuietAboutTheRuntimeFolder);
    application = std::make_unique<QGuiApplication>(argc, argv);
  };
  try {
    return quorvel::RunMapPicture(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                  std::cerr, startQt, QtPng);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
    return quorvel::BatchFailed;
  }
}
