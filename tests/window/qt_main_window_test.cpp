#include "window/qt_main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "number_text/format_fixed.h"
#include "support/program_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "text_files/io_failure.h"
#include "window/qt_text.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::ReadWholeFile;
using testing::ScriptedDialogs;
using testing::TempFolder;

class QtMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPendingIoCode();
    form = std::make_unique<QtMainWindow>(*state, dialogs);
  }

  std::string Caption(CaptionRole label) const { return ToBytes(form->Label(label)->text()); }
  // The caption as given: a file name shortened to fit has its whole text as
  // the tooltip.
  std::string WholeCaption(CaptionRole label) const {
    const QLabel* shown = form->Label(label);
    return ToBytes(shown->toolTip().isEmpty() ? shown->text() : shown->toolTip());
  }
  void Click(int button, std::optional<std::string> answer) {
    dialogs.answers.push_back(std::move(answer));
    QTest::mouseClick(form->Button(button), Qt::LeftButton);
  }
  // Types the text into the box key by key, replacing what it holds; an
  // empty text deletes the contents.
  void Type(BoxRole edit, const QString& text) {
    QLineEdit* box = form->Edit(edit);
    box->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(box, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(box, text);
    }
  }

  // Replaces the box's text in one change, as a paste does.
  void Paste(BoxRole edit, const QString& text) {
    QLineEdit* box = form->Edit(edit);
    box->selectAll();
    box->insert(text);
  }

  std::unique_ptr<ProgramState> state{new ProgramState()};
  ScriptedDialogs dialogs;
  std::unique_ptr<QtMainWindow> form;
  TempFolder folder;
};

TEST_F(QtMainWindowTest, StartUpState) {
  EXPECT_EQ(form->windowTitle(), "Quorvel");
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(form->size(), QSize(923, 659));
  const struct {
    CaptionRole label;
    std::string caption;
    int left, top;
  } labels[] = {
      {CaptionRole::North, "  fi 2", 520, 64},
      {CaptionRole::South, "  fi 1", 520, 112},
      {CaptionRole::West, "  la 1", 472, 88},
      {CaptionRole::East, "  la 2", 568, 88},
      {CaptionRole::LatStep, "  d fi", 720, 64},
      {CaptionRole::LonStep, "  d la", 720, 104},
      {CaptionRole::GridFileName, "no grid selected", 184, 80},
      {CaptionRole::GridStatus, "", 184, 104},
      {CaptionRole::KeyboardHeading, "Input from keyboard", 160, 168},
      {CaptionRole::FileHeading, "Input from file", 592, 168},
      {CaptionRole::PointFileName, "no file selected", 592, 264},
      {CaptionRole::ResultFileName, "no file specified", 592, 376},
      {CaptionRole::LatitudeHeading, "Latitude", 72, 232},
      {CaptionRole::LongitudeHeading, "Longitude", 72, 312},
      {CaptionRole::KeyboardValue, std::string(18, ' '), 160, 384},
      {CaptionRole::AreaHeading, "Area" + std::string(26, ' ') + "grid spacing", 520, 32},
      {CaptionRole::RunStatus, "", 592, 400},
      {CaptionRole::PointStatus, "", 592, 288},
      {CaptionRole::ValueHeading, "Grid Value", 72, 388},
      {CaptionRole::UnitsHeading,
       "Deg" + std::string(9, ' ') + "min" + std::string(13, ' ') + "sec", 176, 272},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(layout::LabelNumber(l.label));
    EXPECT_EQ(Caption(l.label), l.caption);
    EXPECT_EQ(form->Label(l.label)->pos(), QPoint(l.left, l.top));
  }
  // The empty status labels are yellow strips 3 pixels wide.
  EXPECT_EQ(form->Label(CaptionRole::GridStatus)->width(), 3);
  EXPECT_TRUE(form->Label(CaptionRole::GridStatus)->autoFillBackground());
  EXPECT_EQ(form->Label(CaptionRole::GridStatus)->palette().color(QPalette::Window),
            QColor(255, 255, 0));
  EXPECT_FALSE(form->Label(CaptionRole::KeyboardHeading)->autoFillBackground());  // transparent
  EXPECT_TRUE(form->Label(CaptionRole::AreaHeading)->font().bold());
  EXPECT_EQ(form->Label(CaptionRole::AreaHeading)->font().pixelSize(), 16);
  for (int e = 1; e <= 6; ++e) EXPECT_TRUE(form->Edit(layout::RoleOfEdit(e))->text().isEmpty());
  EXPECT_EQ(form->Edit(BoxRole::LatMinutes)->geometry(), QRect(232, 224, 41, 24));
  EXPECT_EQ(form->Button(2)->geometry(), QRect(592, 224, 121, 33));
  EXPECT_EQ(form->Button(3)->text(), "Output to file");
  EXPECT_EQ(form->Picture()->geometry(), QRect(0, 0, 921, 657));
  EXPECT_EQ(form->Picture()->pixmap().size(), QSize(922, 691));
  EXPECT_EQ(form->Splitter()->geometry(), QRect(0, 0, 3, 659));
  // ResetAtStartUp ran, and no change event was raised while the window was built.
  EXPECT_FALSE(state->Grid.Valid);
  EXPECT_FALSE(state->Keyboard.LatValid);
  EXPECT_FALSE(state->Keyboard.LonValid);
  EXPECT_TRUE(state->Points.Ok);
  EXPECT_FALSE(state->Points.FileOpen);
  EXPECT_FALSE(state->Result.FileOpen);
  EXPECT_EQ(state->Keyboard.LatText, "");
}

TEST_F(QtMainWindowTest, LabelsSizeThemselvesToTheirText) {
  QLabel* status = form->Label(CaptionRole::GridStatus);
  form->SetCaption(CaptionRole::GridStatus, "not a valid grid file");
  const int wide = status->width();
  EXPECT_GT(wide, 60);
  EXPECT_EQ(status->x(), 184);
  form->SetCaption(CaptionRole::GridStatus, "");
  EXPECT_EQ(status->width(), 3);
  form->SetCaption(CaptionRole::GridFileName, "a&b && c");
  EXPECT_EQ(Caption(CaptionRole::GridFileName), "ab & c");  // the accelerator mark is not shown
}

// A long file name is shortened in the middle within its room, never over
// the controls beside it, and shown whole as the tooltip; a short one as it
// is.
TEST_F(QtMainWindowTest, LongFileNamesAreShortenedWithTheWholeNameAsTooltip) {
  const std::string path = "/home/surveyor/" + std::string(200, 'd') + "/model.gtx";
  for (const CaptionRole id :
       {CaptionRole::GridFileName, CaptionRole::PointFileName, CaptionRole::ResultFileName}) {
    QLabel* label = form->Label(id);
    form->SetCaption(id, path);
    EXPECT_LE(label->x() + label->width(), id == CaptionRole::GridFileName ? 472 : 923);
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << ToBytes(label->text());
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("model.gtx")));
    EXPECT_EQ(ToBytes(label->toolTip()), path);
    form->SetCaption(id, "grid.txt");
    EXPECT_EQ(ToBytes(label->text()), "grid.txt");
    EXPECT_TRUE(label->toolTip().isEmpty());
  }
}

// Every label is as high as its font's lines at the least: no descender of
// "Longitude" or "Input from keyboard" is cut.
TEST_F(QtMainWindowTest, NoLabelCutsItsText) {
  for (int k = 1; k <= 20; ++k) {
    QLabel* label = form->Label(layout::RoleOfLabel(k));
    if (label == nullptr) continue;
    EXPECT_GE(label->height(), label->fontMetrics().height()) << ToBytes(label->text());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << ToBytes(label->text());
  }
}

// The background picture has a device pixel for each of the screen's: at
// 200 % it is the twice as large painting, not the small one enlarged.
TEST_F(QtMainWindowTest, TheBackgroundPictureHasTheScreensDevicePixels) {
  const QPixmap picture = form->Picture()->pixmap();
  const qreal ratio = form->devicePixelRatioF();
  const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
  if (!scale.isEmpty()) {
    EXPECT_EQ(ratio, scale.toDouble());
  }
  EXPECT_EQ(picture.devicePixelRatio(), ratio);
  EXPECT_EQ(picture.size(), QSize(qRound(922 * ratio), qRound(691 * ratio)));
  EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(922, 691));
}

TEST_F(QtMainWindowTest, TheWindowScrollsWhenSmallerAndTheSplitterSpansTheHeight) {
  form->show();
  form->resize(500, 400);
  QApplication::processEvents();
  EXPECT_EQ(form->Client()->size(), QSize(923, 659));
  form->resize(1000, 800);
  QApplication::processEvents();
  EXPECT_EQ(form->Splitter()->height(), form->Client()->height());
  EXPECT_GE(form->Splitter()->height(), 790);
  EXPECT_EQ(form->Button(1)->pos(), QPoint(184, 32));
}

// The worked example on the real boxes, one change a row, read after each.
TEST_F(QtMainWindowTest, KeyboardWorkedExample) {
  Click(1, folder.Write("grid.txt", ExampleGrid));
  ASSERT_TRUE(state->Grid.Valid);
  const struct {
    BoxRole edit;
    QString text;
    std::string shown;
  } rows[] = {
      {BoxRole::LatDegrees, "50", std::string(18, ' ')},
      {BoxRole::LonDegrees, "10", "     7.000"},
      {BoxRole::LatMinutes, "15", "     5.500"},
      {BoxRole::LonMinutes, "30", "     6.000"},
      {BoxRole::LonSeconds, "x", "     6.000"},
      {BoxRole::LonSeconds, "", "     6.000"},
      {BoxRole::LatMinutes, "4.5x", "     6.000"},
      {BoxRole::LatSeconds, "0", "     3.000"},
      {BoxRole::LonDegrees, "13", "point outside grid"},
      {BoxRole::LonDegrees, "  ", "point outside grid"},
  };
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(++number);
    Paste(row.edit, row.text);
    EXPECT_EQ(form->Edit(row.edit)->text(), row.text);
    EXPECT_EQ(Caption(CaptionRole::KeyboardValue), row.shown);
  }
  EXPECT_EQ(state->Keyboard.LatMin, 45);
  EXPECT_FALSE(state->Keyboard.LonValid);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(QtMainWindowTest, KeyboardEdgeCases) {
  Click(1, folder.Write("grid.txt", ExampleGrid));
  Type(BoxRole::LatDegrees, "50");
  Type(BoxRole::LonDegrees, " ");  // one space: converted, 0
  EXPECT_TRUE(state->Keyboard.LonValid);
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "point outside grid");
  Type(BoxRole::LonDegrees, "  ");  // two spaces: not converted
  EXPECT_FALSE(state->Keyboard.LonValid);
  Type(BoxRole::LonDegrees, ".");
  EXPECT_TRUE(state->Keyboard.LonValid);
  EXPECT_EQ(state->Keyboard.LonDeg, 0);
  Type(BoxRole::LonDegrees, ",");
  EXPECT_FALSE(state->Keyboard.LonValid);
  Type(BoxRole::LonDegrees, "-45");
  Type(BoxRole::LonMinutes, "30");
  EXPECT_EQ(state->Keyboard.KeyLon, -44.5);
  EXPECT_TRUE(dialogs.errors.empty());

  // Pasted in one change: one error box; the box keeps its text.
  Type(BoxRole::LonDegrees, "11");
  form->Edit(BoxRole::LonMinutes)->selectAll();
  form->Edit(BoxRole::LonMinutes)->insert("1e400");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Floating point overflow.");
  EXPECT_EQ(form->Edit(BoxRole::LonMinutes)->text(), "1e400");
  EXPECT_EQ(state->Keyboard.LonMin, 30);
  // Typed key by key, the same text passes through 1e40, which fails when it
  // is passed on as a 32-bit float.
  Type(BoxRole::LonMinutes, "0");
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "     8.000");
  dialogs.errors.clear();
  Type(BoxRole::LatDegrees, "1e40");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Floating point overflow.");
  // As left by 1e4, which lies north of the grid.
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "point outside grid");
  EXPECT_EQ(state->Keyboard.KeyLat, 1e40);
}

// Label15 belongs to the grid loaded: a new grid shows its own value for the
// boxes' point at once, a refused one leaves no value; before any box has
// been changed, a grid choice leaves Label15 as it is.
// The method's choice and its caption lie clear of every other control;
// choosing bicubic looks the keyboard's point up again by it, bilinear back.
TEST_F(QtMainWindowTest, TheMethodChoiceLooksTheKeyboardPointUpAgain) {
  QComboBox* choice = form->MethodChoice();
  EXPECT_EQ(choice->currentText(), "bilinear");
  const QLabel* caption = nullptr;
  for (const QLabel* label : form->Client()->findChildren<QLabel*>()) {
    if (label->text() == "Method") caption = label;
  }
  ASSERT_NE(caption, nullptr);
  for (const QWidget* mine :
       {static_cast<const QWidget*>(choice), static_cast<const QWidget*>(caption)}) {
    for (const QWidget* other :
         form->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == mine || other == form->Picture() || other == form->Splitter()) continue;
      EXPECT_FALSE(mine->geometry().intersects(other->geometry()))
          << other->metaObject()->className() << " at " << other->x() << "," << other->y();
    }
  }
  EXPECT_FALSE(choice->geometry().intersects(caption->geometry()));

  // Not a linear field: the centre node is 9.
  Click(1, folder.Write("grid.txt", "50 51 10 12 0.5 1\r\n1 2 3\r\n4 9 6\r\n7 8 9\r\n"));
  Type(BoxRole::LatDegrees, "50.25");
  Type(BoxRole::LonDegrees, "10.5");
  const std::string bilinear = Caption(CaptionRole::KeyboardValue);
  EXPECT_EQ(bilinear, "     7.000");  // (7 + 8 + 4 + 9) / 4
  choice->setCurrentIndex(1);
  EXPECT_EQ(state->Grid.Method, InterpolationMethod::Bicubic);
  const GridValue bicubic = state->Grid.Loaded.ValueAt(50.25f, 10.5f, InterpolationMethod::Bicubic);
  ASSERT_TRUE(bicubic.HasValue());
  EXPECT_NE(bicubic.value, 7.0f);
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), FormatFixed(bicubic.value, 10, 3));
  choice->setCurrentIndex(0);
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), bilinear);
}

TEST_F(QtMainWindowTest, AGridChoiceShowsTheKeyboardValueOfTheGridLoaded) {
  const std::string first = folder.Write("first.txt", ExampleGrid);
  const std::string second =
      folder.Write("second.txt", "50 51 10 12 0.5 1\r\n10 20 30\r\n40 50 60\r\n70 80 90\r\n");
  Click(1, first);
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), std::string(18, ' '));
  Type(BoxRole::LatDegrees, "50.5");
  Type(BoxRole::LonDegrees, "11");
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "     5.000");

  Click(1, second);
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "    50.000");
  Click(1, std::nullopt);  // no choice: nothing changes
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "    50.000");
  Click(1, folder.File("missing.txt"));
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), std::string(18, ' '));
  Click(1, first);
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "     5.000");
  Type(BoxRole::LatDegrees, "60");
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "point outside grid");
  Click(1, second);
  EXPECT_EQ(Caption(CaptionRole::KeyboardValue), "point outside grid");
}

// A box whose text is not wholly a number shows a red frame and what it is
// read as; the value is computed as before.
TEST_F(QtMainWindowTest, ABoxThatIsNotWhollyANumberShowsWhatItIsReadAs) {
  QLineEdit* box = form->Edit(BoxRole::LatDegrees);
  Type(BoxRole::LatDegrees, "46,5");
  EXPECT_TRUE(box->styleSheet().contains(QStringLiteral("red")));
  EXPECT_EQ(ToBytes(box->toolTip()), "\u201C46,5\u201D is read as 46");
  EXPECT_EQ(state->Keyboard.LatDeg, 46);
  EXPECT_FALSE(state->Keyboard.LatValid);
  Type(BoxRole::LatDegrees, "46.5");
  EXPECT_TRUE(box->styleSheet().isEmpty());
  EXPECT_TRUE(box->toolTip().isEmpty());
  EXPECT_TRUE(state->Keyboard.LatValid);
}

TEST_F(QtMainWindowTest, ButtonsRunTheirCommandsAndErrorsShowOneBoxEach) {
  const std::string grid =
      folder.Write("grid.txt", "44.125 45.5 15.25 16.5 1.375 1.25\r\n12.3456 1\r\n2 -0.5\r\n");
  Click(1, grid);
  EXPECT_EQ(WholeCaption(CaptionRole::GridFileName), grid);
  EXPECT_EQ(Caption(CaptionRole::North), "   45.50");
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].first, DialogRole::GridFile);
  EXPECT_EQ(dialogs.calls[0].second, "*.*");

  Click(2, folder.Write("points.txt", "P1 45.5 15.25 100.0\r\nFAR 1 1 1\r\n"));
  EXPECT_EQ(Caption(CaptionRole::PointStatus), "");
  const std::string result = folder.File("result.txt");
  Click(3, result);
  EXPECT_EQ(ReadWholeFile(result), "          P1   45.50000   15.25000   100.000    12.346\r\n");
  EXPECT_EQ(Caption(CaptionRole::RunStatus), "Some points outside grid area");
  EXPECT_EQ(WholeCaption(CaptionRole::ResultFileName), result);
  EXPECT_EQ(dialogs.calls.back().first, DialogRole::ResultFile);
  EXPECT_EQ(dialogs.calls.back().second, "*.*");

  // An error: one box, its message the handler's with the file it was at
  // below, and the labels show what the handler wrote before it.
  const std::string missing = folder.File("missing.grd");
  Click(1, missing);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "File not found.\n\n" + missing);
  EXPECT_EQ(dialogs.titles[0], ApplicationTitle());
  EXPECT_EQ(WholeCaption(CaptionRole::GridFileName), missing);
  EXPECT_EQ(Caption(CaptionRole::GridStatus), "not a valid grid file");
  EXPECT_EQ(Caption(CaptionRole::North), "   45.50");
  const std::string bad = folder.Write("bad.txt", "A 1 x 3\r\n");
  Click(2, bad);
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[1], "Invalid numeric input.\n\n" + bad);
  EXPECT_EQ(Caption(CaptionRole::PointStatus), "not a valid point file");
  // Afterwards the window goes on: a cancelled grid dialog closes the point
  // file that the error left open.
  Click(1, std::nullopt);
  EXPECT_FALSE(state->Points.FileOpen);
  EXPECT_EQ(dialogs.errors.size(), 2u);
}

TEST_F(QtMainWindowTest, TabGoesFromLatitudeToLongitudeDegrees) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const BoxRole order[] = {BoxRole::LatDegrees, BoxRole::LonDegrees, BoxRole::LatMinutes,
                           BoxRole::LonMinutes, BoxRole::LatSeconds, BoxRole::LonSeconds};
  form->Edit(BoxRole::LatDegrees)->setFocus();
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit(order[i])) << i;
  }
  // "Show map", the method last, then round to the first.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->ShowMapButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->MethodChoice());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->Button(1));
}

TEST_F(QtMainWindowTest, EnterPressesTheFocusedButton) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->Button(2)->setFocus();
  QTest::keyClick(form->Button(2), Qt::Key_Return);
  form->Button(3)->setFocus();
  QTest::keyClick(form->Button(3), Qt::Key_Enter, Qt::KeypadModifier);
  form->Button(1)->setFocus();
  QTest::keyClick(form->Button(1), Qt::Key_Space);
  ASSERT_EQ(dialogs.calls.size(), 3u);
  EXPECT_EQ(dialogs.calls[0].first, DialogRole::PointFile);
  EXPECT_EQ(dialogs.calls[1].first, DialogRole::ResultFile);
  EXPECT_EQ(dialogs.calls[2].first, DialogRole::GridFile);
}

// Black pixels along the row a focus frame would take inside the button.
int DarkPixelsOnFrameRow(QWidget* button) {
  const QImage image = button->grab().toImage();
  const int y = 4 * image.height() / button->height();
  int dark = 0;
  for (int x = 4; x < image.width() - 4; ++x) dark += qGray(image.pixel(x, y)) < 48;
  return dark;
}

TEST_F(QtMainWindowTest, TheFocusedButtonShowsAFrameFromStartUp) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ASSERT_EQ(QApplication::focusWidget(), form->Button(1));
  EXPECT_GT(DarkPixelsOnFrameRow(form->Button(1)), 20);
  EXPECT_EQ(DarkPixelsOnFrameRow(form->Button(2)), 0);
  // The frame moves with the focus.
  QTest::keyClick(form->Button(1), Qt::Key_Tab);
  EXPECT_EQ(DarkPixelsOnFrameRow(form->Button(1)), 0);
  EXPECT_GT(DarkPixelsOnFrameRow(form->Button(2)), 20);
}

// One grid in many formats gives the same values in the window: its keyboard
// entry and "Output to file". The files come from the caller (the check of
// every format on EGM96, which makes them with GDAL, GMT and quorvel-grid):
// QUORVEL_GRID_FILES is the reference file, then "file:allowed" for each of
// the others, allowed the largest difference of its nodes (0: none, the
// very same captions and lines; otherwise the values shown may differ by
// half that and one in their last decimal); QUORVEL_POINT_FILE the points.
TEST_F(QtMainWindowTest, EveryFormatOfAGridGivesTheSameValues) {
  const char* const listed = std::getenv("QUORVEL_GRID_FILES");
  const char* const points = std::getenv("QUORVEL_POINT_FILE");
  if (listed == nullptr || points == nullptr) {
    GTEST_SKIP() << "run by tests/grid_formats/egm96_every_format.sh with the files it makes";
  }
  std::istringstream words(listed);
  std::string reference;
  words >> reference;
  // The points typed, in D M S: the Alps, and on either side of the 180th
  // meridian.
  const struct {
    const char *latDegrees, *latMinutes, *latSeconds, *lonDegrees, *lonMinutes, *lonSeconds;
  } typed[] = {{"46", "7", "30", "14", "30", "0"},
               {"-45", "-30", "0", "-170", "-15", "-20.5"},
               {"-17", "-40", "0", "179", "59", "59.9"},
               {"-17", "-40", "0", "-179", "-59", "-59.9"},
               {"89", "59", "59", "0", "0", "0"}};
  // Each point's caption, and the result lines by their points' names.
  const auto run = [&](const std::string& grid) {
    Click(1, grid);
    EXPECT_TRUE(state->Grid.Valid) << grid;
    std::vector<std::string> captions;
    for (const auto& p : typed) {
      Paste(BoxRole::LatDegrees, p.latDegrees);
      Paste(BoxRole::LatMinutes, p.latMinutes);
      Paste(BoxRole::LatSeconds, p.latSeconds);
      Paste(BoxRole::LonDegrees, p.lonDegrees);
      Paste(BoxRole::LonMinutes, p.lonMinutes);
      Paste(BoxRole::LonSeconds, p.lonSeconds);
      captions.push_back(Caption(CaptionRole::KeyboardValue));
    }
    Click(2, std::string(points));
    const std::string result = folder.File("result.txt");
    Click(3, result);
    std::map<std::string, std::string> lines;
    std::istringstream text(ReadWholeFile(result));
    for (std::string line; std::getline(text, line);) {
      std::string name;
      std::istringstream(line) >> name;
      lines[name] = line;
    }
    return std::pair(captions, lines);
  };
  const auto [referenceCaptions, referenceLines] = run(reference);
  ASSERT_GT(referenceLines.size(), 1000u);
  // A value as a caption or the last field of a line shows it, 3 decimals.
  const auto value = [](const std::string& text) {
    return std::stod(text.substr(text.find_last_of(' ') + 1));
  };
  for (std::string entry; words >> entry;) {
    const std::string file = entry.substr(0, entry.rfind(':'));
    const double allowed = std::stod(entry.substr(entry.rfind(':') + 1));
    SCOPED_TRACE(file);
    const auto [captions, lines] = run(file);
    const auto same = [&](const std::string& ours, const std::string& theirs) {
      if (allowed == 0) {
        EXPECT_EQ(ours, theirs);
      } else {
        EXPECT_NEAR(value(ours), value(theirs), allowed / 2 + 0.001) << ours << " / " << theirs;
      }
    };
    int compared = 0;
    for (std::size_t k = 0; k < captions.size(); ++k) {
      if (captions[k] == "point outside grid") continue;  // a region's file
      same(captions[k], referenceCaptions[k]);
      ++compared;
    }
    EXPECT_GT(compared, 0);
    // A region's file gives lines for its points only; the globe's for all.
    EXPECT_GT(lines.size(), 100u);
    for (const auto& [name, line] : lines) {
      const auto theirs = referenceLines.find(name);
      ASSERT_NE(theirs, referenceLines.end()) << line;
      same(line, theirs->second);
    }
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace quorvel
