// quorvel-map GRID_FILE [POINT_FILE] OUT.png [--size WxH]: the map window's
// picture of a grid and its points, drawn with Qt without a display, as PNG,
// SVG or PDF.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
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
#include "map/map_report.h"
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

// The scene drawn on a painting device, the shading as one image in it.
void Draw(QPaintDevice& device, const quorvel::ReportPicture& picture) {
  const quorvel::MapView& view = picture.scene.view;
  const QImage shading(reinterpret_cast<const uchar*>(picture.shading.data()), view.width,
                       view.height, view.width * 4, QImage::Format_ARGB32);
  QPainter painter(&device);
  quorvel::PaintMap(painter, picture.scene, shading);
  painter.end();
}

std::string QtPicture(const quorvel::ProgramState& state, const quorvel::MapReport& report) {
  const quorvel::ReportPicture picture = quorvel::PrepareReport(state, report);
  const int width = report.width, height = report.height;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (report.format) {
    case quorvel::PictureFormat::Png: {
      QImage image(width, height, QImage::Format_ARGB32);
      Draw(image, picture);
      if (!image.save(&buffer, "PNG")) {
        throw quorvel::CommandRefused("the picture could not be encoded as PNG");
      }
      break;
    }
    case quorvel::PictureFormat::Svg: {
      // A pixel of the scene is a user unit of the SVG's view box.
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(QSize(width, height));
      svg.setViewBox(QRect(0, 0, width, height));
      // The generator writes its title as it is given, unescaped.
      svg.setTitle(QString::fromUtf8(picture.scene.title.c_str()).toHtmlEscaped());
      svg.setDescription(QStringLiteral("quorvel-map"));
      Draw(svg, picture);
      break;
    }
    case quorvel::PictureFormat::Pdf: {
      // One page of the picture's size, a pixel a point (1/72 inch), no
      // margins.
      QPdfWriter pdf(&buffer);
      pdf.setResolution(72);
      pdf.setPageSize(
          QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
      pdf.setTitle(QString::fromUtf8(picture.scene.title.c_str()));
      pdf.setCreator(QStringLiteral("quorvel-map"));
      Draw(pdf, picture);
      break;
    }
  }
  if (bytes.isEmpty()) throw quorvel::CommandRefused("the picture could not be drawn");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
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
                                  std::cerr, startQt, QtPicture);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
    return quorvel::BatchFailed;
  }
}
