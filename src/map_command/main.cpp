// quorvel-map GRID_FILE [POINT_FILE] OUT.png [--size WxH]: the map window's
// picture of a grid and its points, drawn without a display.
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

#include "batch/batch_form.h"
#include "batch/batch_run.h"
#include "map/picture_file.h"
#include "map_window/map_painter.h"
#include "points/select_point_file.h"
#include "program/dispatch.h"

namespace {

const char* const Usage =
    "usage: quorvel-map GRID_FILE [POINT_FILE] OUT.png [--size WxH] [--colours whole|view]\n"
    "                   [--names] [--method bilinear|bicubic]\n"
    "       quorvel-map --help\n"
    "\n"
    "Draws the grid as the map window shows it: its values on a colour scale with a\n"
    "colour bar, no-data nodes grey, a graticule, and the point file's points\n"
    "(filled inside the grid, hollow outside it), into a PNG picture of WxH pixels\n"
    "(800x600 unless given). The grid and point files are read as \"Select grid\"\n"
    "and \"Select point file\" read them; - reads standard input. The colours span\n"
    "the whole grid's values, or with --colours view the values the picture shows.\n"
    "With --names the points are named beside them, when there are at most 50.\n"
    "The values are looked up bilinearly, or with --method bicubic by Keys' cubic\n"
    "convolution, as quorvel-batch --method looks them up.\n"
    "\n"
    "Exit status: 0 the picture was written, 1 a file failed, 2 a wrong call.";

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

bool ParseSize(const std::string& text, int& width, int& height) {
  char x = 0;
  char rest = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) == 3 &&
         (x == 'x' || x == 'X') && width >= 200 && height >= 150 && width <= 20000 &&
         height <= 20000;
}

int RunMap(int argc, char** argv) {
  std::vector<std::string> names;
  int width = 800, height = 600;
  quorvel::ColourSpan colours = quorvel::ColourSpan::WholeGrid;
  bool pointNames = false;
  quorvel::InterpolationMethod method = quorvel::InterpolationMethod::Bilinear;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage << '\n';
      return 0;
    }
    if (arg == "--names") {
      pointNames = true;
    } else if (arg == "--colours") {
      const std::string span = i + 1 < argc ? argv[++i] : "";
      if (span != "whole" && span != "view") {
        std::cerr << "error: --colours needs whole or view\n" << Usage << '\n';
        return quorvel::BatchWrongCall;
      }
      colours = span == "view" ? quorvel::ColourSpan::View : quorvel::ColourSpan::WholeGrid;
    } else if (arg == "--method") {
      const std::optional<quorvel::InterpolationMethod> named =
          quorvel::MethodNamed(i + 1 < argc ? argv[++i] : "");
      if (!named) {
        std::cerr << "error: --method needs bilinear or bicubic\n" << Usage << '\n';
        return quorvel::BatchWrongCall;
      }
      method = *named;
    } else if (arg == "--size") {
      if (i + 1 == argc || !ParseSize(argv[++i], width, height)) {
        std::cerr << "error: --size needs WxH, from 200x150 to 20000x20000\n" << Usage << '\n';
        return quorvel::BatchWrongCall;
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::cerr << "error: unknown option " << arg << '\n' << Usage << '\n';
      return quorvel::BatchWrongCall;
    } else {
      names.push_back(arg);
    }
  }
  if (names.size() < 2 || names.size() > 3 || names.back().empty() || names.back() == "-") {
    std::cerr << Usage << '\n';
    return quorvel::BatchWrongCall;
  }
  std::string output;
  try {
    output = quorvel::PictureFileName(names.back());
  } catch (const quorvel::Failure& refused) {
    std::cerr << "error: " << refused.what() << '\n' << Usage << '\n';
    return quorvel::BatchWrongCall;
  }
  // No display is needed: Qt draws into the picture on its offscreen platform.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(QuietAboutTheRuntimeFolder);
  QGuiApplication application(argc, argv);

  const std::unique_ptr<quorvel::ProgramState> state(new quorvel::ProgramState());
  state->LookUpGridFilesInPlace = true;  // the command ends with its picture
  state->Method = method;
  const quorvel::FileArgument files[3] = {
      {names[0]}, {names.size() == 3 ? names[1] : std::string()}, {names.back()}};
  // A file that fails is told in one error line; the window's status texts,
  // which would tell it again, are not written.
  std::ostream statuses(nullptr);
  if (!quorvel::SelectGridFor(*state, files, statuses, std::cerr)) return quorvel::BatchFailed;
  if (names.size() == 3) {
    quorvel::BatchForm form(*state, files, std::cerr);
    form.StartCommand(quorvel::Command::SelectPointFile);
    const bool noError = quorvel::Dispatch(quorvel::Button2Click, *state, form);
    if (noError && !state->PointsOk) form.ShowPointFileProblem();
    if (!noError || !state->PointsOk) return quorvel::BatchFailed;
  }
  const QImage picture = quorvel::RenderMap(*state, width, height, colours, pointNames);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) {
    std::cerr << "error: picture " << output << ": the picture could not be encoded as PNG\n";
    return quorvel::BatchFailed;
  }
  try {
    quorvel::WritePictureFile(*state, output, std::string_view(png.constData(), png.size()));
  } catch (const quorvel::CommandRefused& refused) {
    std::cerr << "error: " << refused.what() << '\n';
    return quorvel::BatchFailed;
  } catch (const quorvel::Failure& failure) {
    std::cerr << "error: picture " << output << ": "
              << quorvel::WithSystemText(failure.what(), failure.SystemText()) << '\n';
    return quorvel::BatchFailed;
  }
  return quorvel::BatchWritten;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunMap(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
    return quorvel::BatchFailed;
  }
}
