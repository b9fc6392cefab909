// The map window on real widgets (offscreen), and the picture it draws.
#include "map_window/map_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "form/window_placement.h"
#include "map/map_text.h"
#include "map_window/map_painter.h"
#include "support/program_fixture.h"
#include "support/scripted_dialogs.h"
#include "window/qt_main_window.h"
#include "window/qt_text.h"

namespace quorvel {
namespace {

using testing::ExampleGrid;
using testing::TempFolder;

class MapWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPendingIoCode();
    form = std::make_unique<QtMainWindow>(*state, dialogs);
  }
  void LoadGrid(const std::string& bytes) {
    dialogs.answers.push_back(folder.Write("grid.txt", bytes));
    QTest::mouseClick(form->Button(1), Qt::LeftButton);
    ASSERT_TRUE(state->Grid.Valid);
  }
  void LoadPoints(const std::string& bytes) {
    dialogs.answers.push_back(folder.Write("points.txt", bytes));
    QTest::mouseClick(form->Button(2), Qt::LeftButton);
    ASSERT_TRUE(state->Points.Ok);
  }
  MapWindow* OpenMap() {
    QTest::mouseClick(form->ShowMapButton(), Qt::LeftButton);
    MapWindow* map = form->Map();
    EXPECT_NE(map, nullptr);
    map->Canvas()->Picture();  // lays the scene out
    return map;
  }
  // Where a latitude and longitude lie on the canvas.
  static QPoint CanvasPoint(const MapScene& scene, double lat, double lon) {
    return QPoint(scene.frame.left + static_cast<int>(scene.view.XOf(lon)),
                  scene.frame.top + static_cast<int>(scene.view.YOf(lat)));
  }

  std::unique_ptr<ProgramState> state{new ProgramState()};
  testing::ScriptedDialogs dialogs;
  std::unique_ptr<QtMainWindow> form;
  TempFolder folder;
};

TEST_F(MapWindowTest, ShowMapSitsInFreeSpaceAfterTheBoxesInTheTabOrder) {
  QPushButton* button = form->ShowMapButton();
  EXPECT_EQ(button->text(), "Show map");
  EXPECT_EQ(button->geometry(), QRect(592, 456, 121, 33));
  EXPECT_EQ(button->font(), form->Button(3)->font());
  for (QWidget* other : form->Client()->findChildren<QWidget*>()) {
    if (other == button || other == form->Picture() || other == form->Splitter()) continue;
    if (other->parentWidget() != form->Client()) continue;
    EXPECT_FALSE(other->geometry().intersects(button->geometry()))
        << other->metaObject()->className();
  }
  EXPECT_EQ(form->Edit(BoxRole::LonSeconds)->nextInFocusChain(), button);
}

// Both windows fit the screen's free area, whatever its size and scale: the
// map's buttons whole in its window, each of the main window's controls
// brought into view by its scroll area. (Run on a 1366 x 768 screen and on
// 1920 x 1200 at 200 % too.)
TEST_F(MapWindowTest, BothWindowsFitTheScreen) {
  form->show();
  QApplication::processEvents();
  MapWindow* map = OpenMap();
  QApplication::processEvents();
  const QRect screen = form->screen()->availableGeometry();
  // The windows' sizes and layouts settle through posted events.
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(form->frameGeometry()); }))
      << screen.width() << "x" << screen.height();
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(map->frameGeometry()); }));
  for (QPushButton* button : map->findChildren<QPushButton*>()) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->rect().contains(button->geometry()); }))
        << ToBytes(button->text());
  }
  auto* scroll = form->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  for (QWidget* control : form->Client()->findChildren<QWidget*>()) {
    if (qobject_cast<QPushButton*>(control) == nullptr &&
        qobject_cast<QLineEdit*>(control) == nullptr)
      continue;
    scroll->ensureWidgetVisible(control, 0, 0);
    const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << control->metaObject()->className();
  }
}

// The map window opens beside the main window on the screen's free area,
// clear of it where the screen has room, not over it at the screen's corner.
TEST_F(MapWindowTest, TheMapOpensBesideTheMainWindow) {
  form->move(40, 30);
  form->show();
  MapWindow* map = OpenMap();
  const QRect main = form->frameGeometry();
  const QRect screen = form->screen()->availableGeometry();
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(map->frameGeometry()); }))
      << screen.width() << "x" << screen.height();
  if (std::max(screen.right() - main.right(), main.left() - screen.left()) > 420) {
    EXPECT_FALSE(map->frameGeometry().intersects(main));
    EXPECT_NE(map->pos(), QPoint(0, 0));
  }
}

TEST_F(MapWindowTest, OneWindowFollowsTheProgramsState) {
  MapWindow* map = OpenMap();
  EXPECT_TRUE(map->isWindow());
  EXPECT_FALSE(map->isModal());
  EXPECT_EQ(map->Canvas()->Scene().message, "no grid loaded");
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("Grid map \u2013 "));

  LoadGrid(ExampleGrid);
  map->Canvas()->Picture();
  EXPECT_EQ(map->windowTitle(), QString::fromUtf8("Grid map \u2013 grid.txt"));
  EXPECT_EQ(map->Canvas()->Scene().message, "");
  EXPECT_EQ(OpenMap(), map);  // brought to the front, not opened twice

  LoadPoints("A 50.5 11 0\r\nB 52 11 0\r\n");
  map->Canvas()->Picture();
  EXPECT_EQ(map->Canvas()->Scene().points.size(), 2u);
  form->Edit(BoxRole::LatDegrees)->setText("50");
  form->Edit(BoxRole::LonDegrees)->setText("11");
  map->Canvas()->Picture();
  ASSERT_TRUE(map->Canvas()->Scene().crosshair);
}

// The main window's method choice shades the same view again by the method.
TEST_F(MapWindowTest, AnotherMethodShadesTheMapAgain) {
  LoadGrid("50 51 10 12 0.5 1\r\n1 2 3\r\n4 9 6\r\n7 8 9\r\n");
  MapWindow* map = OpenMap();
  const QImage bilinear = map->Canvas()->Picture();
  const MapView view = map->Canvas()->Scene().view;
  form->MethodChoice()->setCurrentIndex(1);
  const QImage bicubic = map->Canvas()->Picture();
  EXPECT_NE(bicubic, bilinear);
  EXPECT_EQ(map->Canvas()->Scene().view.XOf(11), view.XOf(11));
  form->MethodChoice()->setCurrentIndex(0);
  EXPECT_EQ(map->Canvas()->Picture(), bilinear);
}

TEST_F(MapWindowTest, AClickFillsTheKeyboardBoxesAndShowsTheValue) {
  LoadGrid(ExampleGrid);  // 50 to 51 N, 10 to 12 E
  MapWindow* map = OpenMap();
  map->resize(700, 500);
  map->Canvas()->Picture();
  const MapScene& scene = map->Canvas()->Scene();
  // The node at 50.5 N 11 E holds 5: a click within a pixel of it.
  const QPoint at = CanvasPoint(scene, 50.5, 11);
  QTest::mouseClick(map->Canvas(), Qt::LeftButton, Qt::NoModifier, at);
  const MapView& view = scene.view;
  const auto texts =
      KeyboardTexts(view.LatAt(at.y() - scene.frame.top), view.LonAt(at.x() - scene.frame.left));
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(ToBytes(form->Edit(layout::RoleOfEdit(e + 1))->text()), texts[e]) << e;
  }
  EXPECT_TRUE(state->Keyboard.LatValid && state->Keyboard.LonValid);
  EXPECT_NEAR(state->Keyboard.KeyLat, 50.5, view.degreesPerPixel);
  EXPECT_NEAR(state->Keyboard.KeyLon, 11, view.degreesPerPixel);
  // The value shown is the keyboard entry's own, as if typed.
  const std::string shown = ToBytes(form->Label(CaptionRole::KeyboardValue)->text());
  EXPECT_NEAR(std::stod(shown), 5, 0.1) << shown;

  // Hovering tells the point and its value in the status line.
  QTest::mouseMove(map->Canvas(), at);
  EXPECT_TRUE(map->StatusLine()->text().contains("value")) << ToBytes(map->StatusLine()->text());
}

TEST_F(MapWindowTest, TheWheelZoomsAboutThePointerADragPansAndRResets) {
  LoadGrid(ExampleGrid);
  MapWindow* map = OpenMap();
  map->resize(700, 500);
  MapCanvas* canvas = map->Canvas();
  canvas->Picture();
  const MapView fitted = canvas->Scene().view;
  const MapFrame frame = canvas->Scene().frame;
  const QPointF at(frame.left + 200.5, frame.top + 120.5);
  const double lat = fitted.LatAt(120.5), lon = fitted.LonAt(200.5);

  // One step of the wheel away from the user: a quarter closer, the point
  // under the pointer staying put.
  QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
  canvas->Picture();
  MapView view = canvas->Scene().view;
  EXPECT_DOUBLE_EQ(view.degreesPerPixel, fitted.degreesPerPixel / 1.25);
  EXPECT_NEAR(view.LatAt(120.5), lat, 1e-9);
  EXPECT_NEAR(view.LonAt(200.5), lon, 1e-9);

  // A drag of 40 pixels right and 30 down moves the map with it.
  const QPoint from(frame.left + 300, frame.top + 200);
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(canvas, from + QPoint(20, 15));
  QTest::mouseMove(canvas, from + QPoint(40, 30));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 30));
  canvas->Picture();
  const MapView dragged = canvas->Scene().view;
  EXPECT_NEAR(dragged.LonAt(340), view.LonAt(300), 1e-9);
  EXPECT_NEAR(dragged.LatAt(230), view.LatAt(200), 1e-9);
  // A drag is no click: the keyboard boxes stay empty.
  EXPECT_TRUE(form->Edit(BoxRole::LatDegrees)->text().isEmpty());

  QTest::keyClick(map, Qt::Key_R);
  canvas->Picture();
  // The view fits the grid again, as at the start.
  view = canvas->Scene().view;
  const MapView fit = FitView(MapContents(*state), frame.width, frame.height);
  EXPECT_DOUBLE_EQ(view.degreesPerPixel, fit.degreesPerPixel);
  EXPECT_DOUBLE_EQ(view.centreLat, fit.centreLat);
  EXPECT_DOUBLE_EQ(view.centreLon, fit.centreLon);
}

// The keyboard alone zooms and moves the map: + and - about its middle, the
// arrows by an eighth of the view; the map takes the focus for them.
TEST_F(MapWindowTest, TheKeysZoomAndMoveTheMap) {
  LoadGrid(ExampleGrid);
  MapWindow* map = OpenMap();
  MapCanvas* canvas = map->Canvas();
  EXPECT_EQ(canvas->focusPolicy(), Qt::StrongFocus);
  const MapView fit = canvas->Scene().view;
  QTest::keyClick(map, Qt::Key_Plus);
  canvas->Picture();
  MapView view = canvas->Scene().view;
  EXPECT_DOUBLE_EQ(view.degreesPerPixel, fit.degreesPerPixel / 1.25);
  EXPECT_NEAR(view.centreLat, fit.centreLat, 1e-12);
  QTest::keyClick(map, Qt::Key_Minus);
  canvas->Picture();
  EXPECT_NEAR(canvas->Scene().view.degreesPerPixel, fit.degreesPerPixel, 1e-15);
  QTest::keyClick(map, Qt::Key_Right);
  QTest::keyClick(map, Qt::Key_Up);
  canvas->Picture();
  view = canvas->Scene().view;
  EXPECT_NEAR(view.LonAt(view.width * 0.5), fit.LonAt(fit.width * 0.625), 1e-9);
  EXPECT_NEAR(view.LatAt(view.height * 0.5), fit.LatAt(fit.height * 0.375), 1e-9);
}

// C, or the button, switches the colours between the whole grid's values
// and the view's: zoomed into a corner, the colour bar then spans less.
TEST_F(MapWindowTest, TheColoursSpanTheWholeGridOrTheView) {
  LoadGrid(ExampleGrid);
  MapWindow* map = OpenMap();
  MapCanvas* canvas = map->Canvas();
  EXPECT_EQ(map->ColoursButton()->text(), "Colours: whole grid");
  for (int k = 0; k < 6; ++k) QTest::keyClick(map, Qt::Key_Plus);
  canvas->Picture();
  const std::vector<ColourBarTick> whole = canvas->Scene().colourBar;
  QTest::keyClick(map, Qt::Key_C);
  EXPECT_EQ(map->ColoursButton()->text(), "Colours: this view");
  canvas->Picture();
  const std::vector<ColourBarTick> view = canvas->Scene().colourBar;
  ASSERT_FALSE(view.empty());
  EXPECT_NE(view.front().label, whole.front().label);
  EXPECT_FALSE(canvas->Names());
  QTest::keyClick(map, Qt::Key_N);
  EXPECT_TRUE(canvas->Names());
  QTest::mouseClick(map->ColoursButton(), Qt::LeftButton);
  EXPECT_EQ(map->ColoursButton()->text(), "Colours: whole grid");
  canvas->Picture();
  EXPECT_EQ(canvas->Scene().colourBar.front().label, whole.front().label);
}

// The coastlines are shown from the start when the build made their file
// (beside the tests); L hides them and shows them again.
TEST_F(MapWindowTest, KeyLTogglesTheCoastlines) {
  LoadGrid(ExampleGrid);  // in Germany, by its border with Czechia
  MapWindow* map = OpenMap();
  MapCanvas* canvas = map->Canvas();
  if (!canvas->LinesShown()) GTEST_SKIP() << "no coastline file in this build";
  EXPECT_FALSE(canvas->Scene().lines.empty());
  QTest::keyClick(map, Qt::Key_L);
  EXPECT_FALSE(canvas->LinesShown());
  canvas->Picture();
  EXPECT_TRUE(canvas->Scene().lines.empty());
  QTest::keyClick(map, Qt::Key_L);
  canvas->Picture();
  EXPECT_FALSE(canvas->Scene().lines.empty());
}

// A smaller window shows the same area smaller, never cropped; the status
// line tells nothing once the pointer has left, after R, or for a grid that
// is gone.
TEST_F(MapWindowTest, ResizingKeepsTheAreaAndTheStatusLineIsNeverStale) {
  LoadGrid(ExampleGrid);
  MapWindow* map = OpenMap();
  MapCanvas* canvas = map->Canvas();
  map->resize(900, 700);
  canvas->Picture();
  map->resize(500, 420);
  canvas->Picture();
  const MapView view = canvas->Scene().view;
  for (const auto& [lat, lon] : {std::pair{50.0, 10.0}, std::pair{51.0, 12.0}}) {
    EXPECT_GE(view.XOf(lon), 0) << lat << " " << lon;
    EXPECT_LE(view.XOf(lon), view.width);
    EXPECT_GE(view.YOf(lat), 0);
    EXPECT_LE(view.YOf(lat), view.height);
  }
  // The read-out is one line in its own row: a long text moves nothing.
  EXPECT_FALSE(map->StatusLine()->wordWrap());
  const QRect canvasPlace = canvas->geometry();
  map->StatusLine()->setText(QString(400, QChar('x')));
  QApplication::processEvents();
  EXPECT_EQ(canvas->geometry(), canvasPlace);
  EXPECT_EQ(map->width(), 500);

  const MapScene& scene = canvas->Scene();
  QTest::mouseMove(canvas, CanvasPoint(scene, 50.5, 11));
  EXPECT_FALSE(map->StatusLine()->text().isEmpty());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(canvas, &leave);
  EXPECT_TRUE(map->StatusLine()->text().isEmpty());
  QTest::mouseMove(canvas, CanvasPoint(scene, 50.5, 11));
  QTest::keyClick(map, Qt::Key_R);
  EXPECT_TRUE(map->StatusLine()->text().isEmpty());
  QTest::mouseMove(canvas, CanvasPoint(canvas->Scene(), 50.6, 11.2));
  EXPECT_FALSE(map->StatusLine()->text().isEmpty());
  LoadGrid("50 52 10 12 0.5 1\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n1 1 1\r\n2 2 2\r\n");
  EXPECT_TRUE(map->StatusLine()->text().isEmpty());
}

// The saved picture has the window's device pixels: at 200 % (the test runs
// again with QT_SCALE_FACTOR=2) it is twice the canvas's size.
TEST_F(MapWindowTest, ThePictureHasTheWindowsDevicePixels) {
  LoadGrid(ExampleGrid);
  MapWindow* map = OpenMap();
  MapCanvas* canvas = map->Canvas();
  const QImage picture = canvas->Picture();
  const qreal ratio = canvas->devicePixelRatioF();
  const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
  if (!scale.isEmpty()) {
    EXPECT_EQ(ratio, scale.toDouble());
  }
  EXPECT_EQ(picture.width(), qRound(canvas->width() * ratio));
  EXPECT_EQ(picture.height(), qRound(canvas->height() * ratio));
}

TEST(MapPicture, PointsAreFilledInsideTheGridAndHollowOutside) {
  std::unique_ptr<ProgramState> state(new ProgramState());
  testing::TempFolder folder;
  testing::FakeForm fake;
  ResetAtStartUp(*state);
  fake.AnswerNextDialog(folder.Write("grid.txt", ExampleGrid));
  ASSERT_TRUE(Dispatch(quorvel::SelectGrid, *state, fake));
  fake.AnswerNextDialog(folder.Write("points.txt", "IN 50.5 11 0\r\nOUT 51.37 10.83 0\r\n"));
  ASSERT_TRUE(Dispatch(quorvel::SelectPointFile, *state, fake));

  const QImage picture = RenderMap(*state, 600, 500);
  const MapFrame frame = PlotFrame(600, 500);
  const MapView view = FitView(MapContents(*state), frame.width, frame.height);
  auto pixel = [&](double lat, double lon) {
    return picture.pixel(frame.left + static_cast<int>(view.XOf(lon)),
                         frame.top + static_cast<int>(view.YOf(lat)));
  };
  EXPECT_EQ(qGray(pixel(50.5, 11)), 0);  // filled black
  // Hollow: the background shows (off the graticule's lines).
  EXPECT_EQ(pixel(51.37, 10.83), qRgb(255, 255, 255));
  // Next to the hollow point's centre, its black ring.
  const int ringX = frame.left + static_cast<int>(view.XOf(10.83) + 4);
  const int ringY = frame.top + static_cast<int>(view.YOf(51.37));
  EXPECT_LT(qGray(picture.pixel(ringX, ringY)), 128);
}

}  // namespace
}  // namespace quorvel
