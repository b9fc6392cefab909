/*
 * Draws a map scene with GDI+, into a device context or into a block of pixels, and turns such
 * pixels into a PNG file's bytes. PaintMapOn and MapPixels differ in their target: both set a
 * scaling transform and hand over to PaintScene, which calls the painters above it from back to
 * front. Those painters therefore work in scene units, mostly offset by the frame's corner.
 * StartGdiplus has to run before the drawing. The PNG step uses COM instead, which EncodePng
 * brings up and takes down around the encoding.
 */
#include "win32_window/win32_map_painter.h"

// clang-format off
#include <objbase.h>
#include <gdiplus.h>
#include <wincodec.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "map/colour_scale.h"
#include "map/line_look.h"
#include "map/map_labels.h"
#include "os/windows_text.h"
#include "program/dispatch.h"

namespace quorvel {

namespace {

using namespace Gdiplus;

// Scene units, as is the bar's geometry below: the Graphics' transform turns them into device
// pixels, so they must not be scaled here as well.
constexpr int CrosshairArm = 12;
constexpr int BarGap = 14, BarWidth = 18;

// An Rgb already has GDI+'s 0xAARRGGBB order, so its top byte is taken as the opacity; a colour
// with a zero there would draw nothing.
Color Argb(Rgb colour) { return Color(static_cast<ARGB>(colour)); }

std::wstring Wide(const std::string& text) { return Widened(text); }

// The width of a text in the map's font.
REAL TextWidth(Graphics& graphics, const Font& font, const std::wstring& text) {
  RectF box;
  // The generic typographic format adds no padding at the ends. DrawText uses the same one, and it
  // must stay so: centring and right alignment subtract this width from the drawing position.
  graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, PointF(0, 0),
                         StringFormat::GenericTypographic(), &box);
  return box.Width;
}

void DrawText(Graphics& graphics, const Font& font, const std::wstring& text, REAL x, REAL y,
              const Brush& brush) {
  graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, PointF(x, y),
                      StringFormat::GenericTypographic(), &brush);
}

// Two passes, because the lines must stay inside the frame while the labels lie outside it: the
// clip is set for the first pass and lifted before the second.
void PaintGraticule(Graphics& graphics, const Font& font, const MapScene& scene,
                    const Rect& frame) {
  const Pen line(Color(90, 0, 0, 0), 1);
  graphics.SetClip(frame);
  for (const GraticuleLine& grid : scene.graticule) {
    if (grid.meridian) {
      const REAL x = static_cast<REAL>(frame.X + grid.pixel);
      graphics.DrawLine(&line, x, static_cast<REAL>(frame.Y + grid.from), x,
                        static_cast<REAL>(frame.Y + grid.to));
    } else {
      const REAL y = static_cast<REAL>(frame.Y + grid.pixel);
      graphics.DrawLine(&line, static_cast<REAL>(frame.X), y, static_cast<REAL>(frame.GetRight()),
                        y);
    }
  }
  graphics.ResetClip();
  const SolidBrush black(Color(255, 0, 0, 0));
  const REAL height = font.GetHeight(&graphics);
  for (const GraticuleLine& grid : scene.graticule) {
    const std::wstring text = Wide(grid.label);
    const REAL width = TextWidth(graphics, font, text);
    // A meridian's label is centred below the frame, a parallel's ends 6 units left of it. With
    // the frame at x 60 and a text 30 wide, the parallel's label starts at 60 - 6 - 30 = 24.
    if (grid.meridian) {
      DrawText(graphics, font, text, static_cast<REAL>(frame.X + grid.pixel) - width / 2,
               static_cast<REAL>(frame.GetBottom() + 4), black);
    } else {
      DrawText(graphics, font, text, static_cast<REAL>(frame.X - 6) - width,
               static_cast<REAL>(frame.Y + grid.pixel) - height / 2, black);
    }
  }
}

// The coastlines, borders and overlays as the Qt map draws them: a thin
// dark line over a light halo, clipped to the frame.
void PaintLines(Graphics& graphics, const MapScene& scene, const Rect& frame) {
  if (scene.lines.empty()) return;
  graphics.SetClip(frame);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  // Converted once and kept, as both passes below draw the same shapes. shapes[i] belongs to
  // scene.lines[i], so a line must not be skipped here without keeping the two in step.
  std::vector<std::vector<PointF>> shapes;
  shapes.reserve(scene.lines.size());
  for (const MapLine& line : scene.lines) {
    std::vector<PointF> shape;
    shape.reserve(line.points.size());
    for (const PixelPoint& point : line.points) {
      shape.emplace_back(static_cast<REAL>(frame.X + point.x),
                         static_cast<REAL>(frame.Y + point.y));
    }
    shapes.push_back(std::move(shape));
  }
  // The halos of all lines come before the first dark line. Drawn line by line instead, a later
  // halo would cut a light gap into a line it crosses.
  for (const bool halo : {true, false}) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const LineLook look = LookOf(scene.lines[i].kind);
      Pen pen(Argb(halo ? look.halo : look.colour),
              static_cast<REAL>(halo ? look.width + 2 * LineHalo : look.width));
      pen.SetLineJoin(LineJoinRound);
      pen.SetStartCap(LineCapRound);
      pen.SetEndCap(LineCapRound);
      graphics.DrawLines(&pen, shapes[i].data(), static_cast<INT>(shapes[i].size()));
    }
  }
  graphics.SetSmoothingMode(SmoothingModeNone);
  graphics.ResetClip();
}

void PaintColourBar(Graphics& graphics, const Font& font, const MapScene& scene,
                    const Rect& frame) {
  if (scene.colourBar.empty()) return;
  const int left = frame.GetRight() + BarGap;
  // With a single tick there is no span to shade, so the whole bar takes the palette's middle
  // colour.
  const bool oneValue = scene.colourBar.size() == 1;
  for (int y = 0; y < frame.Height; ++y) {
    // Sampled at the middle of each row, with the high end at the top: in a frame 100 high the
    // first row gets 0.995 and the last 0.005.
    const double t = oneValue ? 0.5 : 1.0 - (y + 0.5) / frame.Height;
    const SolidBrush colour(Argb(PaletteColour(scene.palette, t)));
    graphics.FillRectangle(&colour, left, frame.Y + y, BarWidth, 1);
  }
  const Pen black(Color(255, 0, 0, 0), 1);
  const SolidBrush text(Color(255, 0, 0, 0));
  // GDI+ draws a rectangle's right and bottom edges at x + width and y + height, so one less keeps
  // the outline on the bar's own last column and row.
  graphics.DrawRectangle(&black, left, frame.Y, BarWidth - 1, frame.Height - 1);
  const REAL height = font.GetHeight(&graphics);
  for (const ColourBarTick& tick : scene.colourBar) {
    // Fraction 1 falls on the bar's first row and 0 on its last, hence Height - 1. In a frame 401
    // high, 0.25 lands 300 below the top.
    const int y = frame.Y + static_cast<int>((1 - tick.fraction) * (frame.Height - 1));
    graphics.DrawLine(&black, left + BarWidth, y, left + BarWidth + 3, y);
    DrawText(graphics, font, Wide(tick.label), static_cast<REAL>(left + BarWidth + 6),
             static_cast<REAL>(y) - height / 2, text);
  }
  // The caption along the picture's right edge, read from below.
  const std::wstring caption = Wide(scene.colourBarCaption);
  // Saved and restored rather than reset: resetting the transform would also drop the scale that
  // PaintMapOn or MapPixels set, and what is drawn afterwards would come out at the wrong size.
  const GraphicsState saved = graphics.Save();
  // GDI+ puts each new transform in front of the earlier ones, so the text is turned first and
  // then moved. Turned by -90 degrees it runs upwards, which is why it starts half its width below
  // the frame's middle.
  graphics.TranslateTransform(
      static_cast<REAL>(scene.width) - height - 2,
      static_cast<REAL>(frame.Y + frame.Height / 2) + TextWidth(graphics, font, caption) / 2);
  graphics.RotateTransform(-90);
  DrawText(graphics, font, caption, 0, 0, text);
  graphics.Restore(saved);
}

void PaintPoints(Graphics& graphics, const MapScene& scene, const Rect& frame) {
  graphics.SetClip(frame);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  // Clamped first, as a value outside 0 to 1 would not fit the byte. Adding 0.5 rounds: an opacity
  // of 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
  const auto alpha = static_cast<BYTE>(std::clamp(scene.pointOpacity, 0.0, 1.0) * 255 + 0.5);
  const REAL radius = static_cast<REAL>(scene.pointRadius);
  // Thinner on small points so that the outline does not swallow the fill: a radius of 2 gets a
  // pen 1 wide, a radius of 3 or more gets 1.5.
  const Pen outline(Color(alpha, 0, 0, 0), std::min<REAL>(1.5f, radius / 2));
  const SolidBrush inside(Color(alpha, 0, 0, 0));
  const SolidBrush noData(Color(alpha, 0x90, 0x90, 0x90));
  for (const MapPoint& point : scene.points) {
    // DrawEllipse and FillEllipse take the corner of the surrounding box, not the centre, so the
    // radius is taken off here.
    const REAL x = static_cast<REAL>(frame.X + point.x) - radius;
    const REAL y = static_cast<REAL>(frame.Y + point.y) - radius;
    if (point.kind == MapPoint::Kind::Inside)
      graphics.FillEllipse(&inside, x, y, 2 * radius, 2 * radius);
    if (point.kind == MapPoint::Kind::NoData)
      graphics.FillEllipse(&noData, x, y, 2 * radius, 2 * radius);
    // Drawn for every point; a kind other than Inside and NoData has no fill and shows as a hollow
    // ring.
    graphics.DrawEllipse(&outline, x, y, 2 * radius, 2 * radius);
  }
  // Present or not as a whole. It comes after the points so that they do not hide it, and ignores
  // their opacity.
  if (scene.crosshair) {
    const REAL cx = static_cast<REAL>(frame.X + scene.crosshair->x);
    const REAL cy = static_cast<REAL>(frame.Y + scene.crosshair->y);
    const Pen halo(Color(255, 255, 255, 255), 4);
    const Pen red(Color(255, 220, 0, 0), 2);
    // White 4 wide below red 2 wide leaves a light edge of 1 on each side.
    for (const Pen* pen : {&halo, &red}) {
      graphics.DrawLine(pen, cx - CrosshairArm, cy, cx + CrosshairArm, cy);
      graphics.DrawLine(pen, cx, cy - CrosshairArm, cx, cy + CrosshairArm);
    }
  }
  graphics.SetSmoothingMode(SmoothingModeNone);
  graphics.ResetClip();
}

// The scene's contour lines, thin and dark over the shading, as the Qt map
// draws them.
void PaintContourLines(Graphics& graphics, const MapScene& scene, const Rect& frame) {
  if (scene.contours.empty()) return;
  graphics.SetClip(frame);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  const Pen pen(Color(170, 0, 0, 0), static_cast<REAL>(0.8 * scene.scale));
  // One buffer for all lines: clear keeps its memory, so it grows to the longest line and is then
  // reused.
  std::vector<PointF> points;
  for (const ContourLine& line : scene.contours) {
    points.clear();
    for (const PixelPoint& p : line.points) {
      points.emplace_back(static_cast<REAL>(frame.X + p.x), static_cast<REAL>(frame.Y + p.y));
    }
    graphics.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
  }
  graphics.SetSmoothingMode(SmoothingModeNone);
  graphics.ResetClip();
}

// Text with a light halo: the text in white a little off in every direction
// first, then in black.
void DrawHaloText(Graphics& graphics, const Font& font, const std::wstring& text, REAL x, REAL y,
                  REAL halo) {
  const SolidBrush white(Color(210, 255, 255, 255)), black(Color(255, 0, 0, 0));
  // Nine copies, the one at the centre included. The white is partly transparent, so it builds up
  // where the copies overlap and fades towards the rim.
  for (const REAL dx : {-halo, 0.0f, halo}) {
    for (const REAL dy : {-halo, 0.0f, halo}) DrawText(graphics, font, text, x + dx, y + dy, white);
  }
  DrawText(graphics, font, text, x, y, black);
}

// The points' names and the contours' values where the map places them
// (PlaceNames, PlaceContourLabels), as the Qt map draws them.
void PaintLabels(Graphics& graphics, const Font& font, const MapScene& scene, const Rect& frame) {
  // The placing code gets its text sizes through this callback, measured with the very font drawn
  // below. The callback refers to graphics and font, so it must not outlive this call.
  const TextMeasure measure{[&](const std::string& text) {
                              return static_cast<double>(TextWidth(graphics, font, Wide(text)));
                            },
                            font.GetHeight(&graphics)};
  // Empty at first and handed to both placing calls, names before contour values. The order
  // matters: swapping the calls would give the contours first choice of the room.
  std::vector<LabelBox> taken;
  const std::vector<PlacedName> names = PlaceNames(scene, measure, taken);
  const std::vector<ContourLabel> values = PlaceContourLabels(
      scene.contours, frame.Width, frame.Height, measure, 260 * scene.scale, taken);
  const auto halo = static_cast<REAL>(1.5 * scene.scale);
  for (const PlacedName& name : names) {
    DrawHaloText(graphics, font, Wide(scene.points[name.point].name),
                 static_cast<REAL>(frame.X + name.box.left),
                 static_cast<REAL>(frame.Y + name.box.top), halo);
  }
  for (const ContourLabel& label : values) {
    const std::wstring text = Wide(scene.contours[label.line].label);
    const GraphicsState saved = graphics.Save();
    graphics.TranslateTransform(static_cast<REAL>(frame.X + label.middle.x),
                                static_cast<REAL>(frame.Y + label.middle.y));
    // RotateTransform takes degrees while the label's angle is in radians, so it is multiplied by
    // 180/pi: 0.5 becomes about 28.6.
    graphics.RotateTransform(static_cast<REAL>(label.angle * 57.29577951308232));
    // The origin now lies on the label's middle, so half the width and half the height are taken
    // off to centre the text on it.
    DrawHaloText(graphics, font, text, -TextWidth(graphics, font, text) / 2,
                 static_cast<REAL>(-measure.height / 2), halo);
    graphics.Restore(saved);
  }
}

// The first sans-serif face the system has, as the Qt map's is.
const FontFamily& MapFontFamily() {
  // Looked up at the first call and kept for the life of the process, so the reference returned
  // stays valid. GDI+ must be running by then, as the family is a GDI+ object.
  static const FontFamily* family = [] {
    for (const wchar_t* name : {L"Segoe UI", L"Arial", L"Tahoma", L"DejaVu Sans"}) {
      auto* candidate = new FontFamily(name);
      if (candidate->IsAvailable()) return static_cast<const FontFamily*>(candidate);
      delete candidate;
    }
    // GDI+ owns this object, unlike the candidates created above; it must not be deleted.
    return FontFamily::GenericSansSerif();
  }();
  return *family;
}

// The calls' order is the stacking order: the shading at the bottom, then grid, lines, contours
// and points, with the names and values above them. The painters that set a clip or smoothing put
// it back before they return, so each starts from the same state.
void PaintScene(Graphics& graphics, const MapScene& scene, const std::vector<Rgb>& shading) {
  const SolidBrush white(Color(255, 255, 255, 255));
  graphics.FillRectangle(&white, 0, 0, scene.width, scene.height);
  const Rect frame(scene.frame.left, scene.frame.top, scene.frame.width, scene.frame.height);
  const MapView& view = scene.view;
  // Empty means no shading, and the frame stays white. Otherwise it must hold view.width *
  // view.height pixels: the Bitmap reads the vector's memory in place, without a check and without
  // a copy.
  if (!shading.empty()) {
    // The shading's pixels as they lie: 32-bit ARGB rows from the top.
    Bitmap image(view.width, view.height, view.width * 4, PixelFormat32bppARGB,
                 reinterpret_cast<BYTE*>(const_cast<Rgb*>(shading.data())));
    // Bilinear blending smooths the shading when the transform enlarges it. The half-pixel offset
    // makes GDI+ sample at pixel centres; without it an enlarged image sits slightly up and left
    // of the lines drawn over it.
    graphics.SetInterpolationMode(InterpolationModeBilinear);
    graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
    graphics.DrawImage(&image, frame.X, frame.Y, view.width, view.height);
    graphics.SetPixelOffsetMode(PixelOffsetModeDefault);
  }
  // Larger in a large picture, as the Qt map's.
  const Font font(&MapFontFamily(), static_cast<REAL>(std::lround(11 * scene.scale)),
                  FontStyleRegular, UnitPixel);
  graphics.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
  PaintGraticule(graphics, font, scene, frame);
  PaintLines(graphics, scene, frame);
  PaintContourLines(graphics, scene, frame);
  PaintColourBar(graphics, font, scene, frame);
  PaintPoints(graphics, scene, frame);
  PaintLabels(graphics, font, scene, frame);
  const Pen black(Color(255, 0, 0, 0), 1);
  const SolidBrush text(Color(255, 0, 0, 0));
  graphics.DrawRectangle(&black, frame.X - 1, frame.Y - 1, frame.Width, frame.Height);
  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  // Far means the bottom of the box, so the title sits just above the frame however much room
  // there is over it.
  centred.SetLineAlignment(StringAlignmentFar);
  if (!scene.title.empty()) {
    const std::wstring title = Wide(scene.title);
    const RectF above(static_cast<REAL>(frame.X), 0, static_cast<REAL>(frame.Width),
                      static_cast<REAL>(frame.Y - 2));
    graphics.DrawString(title.c_str(), static_cast<INT>(title.size()), &font, above, &centred,
                        &text);
  }
  if (!scene.message.empty()) {
    centred.SetLineAlignment(StringAlignmentCenter);
    const std::wstring message = Wide(scene.message);
    const RectF middle(static_cast<REAL>(frame.X), static_cast<REAL>(frame.Y),
                       static_cast<REAL>(frame.Width), static_cast<REAL>(frame.Height));
    graphics.DrawString(message.c_str(), static_cast<INT>(message.size()), &font, middle, &centred,
                        &text);
  }
}

// Lets unique_ptr hold a COM object: giving up the pointer releases one reference instead of
// deleting the object.
template <typename T>
struct Released {
  void operator()(T* object) const {
    if (object != nullptr) object->Release();
  }
};
template <typename T>
using ComPointer = std::unique_ptr<T, Released<T>>;

// Turns a failed COM result into the exception callers expect, naming the step. Success codes
// other than S_OK pass as well.
void Check(HRESULT result, const char* step) {
  if (FAILED(result)) {
    throw CommandRefused(std::string("the picture could not be encoded as PNG (") + step + ")");
  }
}

}  // namespace

// The static's initializer runs once, even when several threads call this, so repeated calls cost
// nothing.
void StartGdiplus() {
  static ULONG_PTR token = [] {
    GdiplusStartupInput input;
    ULONG_PTR started = 0;
    GdiplusStartup(&started, &input, nullptr);
    return started;
  }();
  (void)token;
}

// The transform is all that knows of the monitor's scale: a 400-wide scene at scale 2 covers 800
// device pixels, with text and lines drawn at that size rather than stretched.
void PaintMapOn(HDC context, const MapScene& scene, const std::vector<Rgb>& shading, double scale) {
  Graphics graphics(context);
  graphics.ScaleTransform(static_cast<REAL>(scale), static_cast<REAL>(scale));
  PaintScene(graphics, scene, shading);
}

std::vector<Rgb> MapPixels(const MapScene& scene, const std::vector<Rgb>& shading, double scale) {
  // Rounded to the nearest pixel: 801 at scale 1.25 is 1001.25 and gives 1001. A caller that
  // passes the pixels on to EncodePng has to give the same width and height.
  const int width = static_cast<int>(scene.width * scale + 0.5);
  const int height = static_cast<int>(scene.height * scale + 0.5);
  std::vector<Rgb> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // GDI+ draws straight into the vector's memory, so the vector must not be resized while the
  // Bitmap exists. Rows are width * 4 bytes apart, without padding.
  Bitmap picture(width, height, width * 4, PixelFormat32bppARGB,
                 reinterpret_cast<BYTE*>(pixels.data()));
  {
    // The inner block ends the Graphics before the pixels are returned, so drawing still pending
    // is finished by then.
    Graphics graphics(&picture);
    graphics.ScaleTransform(static_cast<REAL>(scale), static_cast<REAL>(scale));
    PaintScene(graphics, scene, shading);
  }
  return pixels;
}

namespace {

// Needs COM running on the calling thread. Each raw pointer goes into a ComPointer right after its
// check, so a throw at a later step releases what was obtained so far.
std::string EncodeWithWic(const std::vector<Rgb>& pixels, int width, int height) {
  IWICImagingFactory* rawFactory = nullptr;
  Check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_PPV_ARGS(&rawFactory)),
        "no imaging component");
  ComPointer<IWICImagingFactory> factory(rawFactory);
  IStream* rawStream = nullptr;
  // TRUE ties the memory to the stream: it is freed with the last reference.
  Check(::CreateStreamOnHGlobal(nullptr, TRUE, &rawStream), "no memory stream");
  ComPointer<IStream> stream(rawStream);
  IWICBitmapEncoder* rawEncoder = nullptr;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &rawEncoder), "no PNG encoder");
  ComPointer<IWICBitmapEncoder> encoder(rawEncoder);
  Check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "encoder");
  IWICBitmapFrameEncode* rawFrame = nullptr;
  Check(encoder->CreateNewFrame(&rawFrame, nullptr), "frame");
  ComPointer<IWICBitmapFrameEncode> frame(rawFrame);
  Check(frame->Initialize(nullptr), "frame");
  Check(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), "size");
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  Check(frame->SetPixelFormat(&format), "pixel format");
  // SetPixelFormat may succeed and yet replace the format with the nearest one the encoder has.
  // The pixels are written as they lie, so another layout would garble the picture; it is refused
  // instead.
  if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) Check(E_FAIL, "pixel format");
  // 0xAARRGGBB words are B, G, R, A bytes in memory.
  Check(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                           static_cast<UINT>(pixels.size() * 4),
                           reinterpret_cast<BYTE*>(const_cast<Rgb*>(pixels.data()))),
        "pixels");
  // The frame is committed before the encoder, and both before the stream is read; until then the
  // PNG is incomplete.
  Check(frame->Commit(), "frame");
  Check(encoder->Commit(), "file");
  STATSTG status{};
  Check(stream->Stat(&status, STATFLAG_NONAME), "size");
  std::string png(static_cast<std::size_t>(status.cbSize.QuadPart), '\0');
  LARGE_INTEGER start{};
  // Writing left the stream's position behind the data, so reading has to go back to the start
  // first.
  Check(stream->Seek(start, STREAM_SEEK_SET, nullptr), "seek");
  ULONG read = 0;
  Check(stream->Read(png.data(), static_cast<ULONG>(png.size()), &read), "read");
  png.resize(read);
  return png;
}

}  // namespace

std::string EncodePng(const std::vector<Rgb>& pixels, int width, int height) {
  // Succeeds also when the thread had COM already in this mode, and that call needs its own
  // CoUninitialize too. It fails when the thread runs COM in another mode; COM is then there to
  // use, and there is nothing of ours to undo.
  const HRESULT started = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::string png;
  try {
    png = EncodeWithWic(pixels, width, height);
  } catch (...) {
    // By now the unwinding has released EncodeWithWic's COM objects, which has to happen before
    // COM is shut down.
    if (SUCCEEDED(started)) ::CoUninitialize();
    throw;
  }
  if (SUCCEEDED(started)) ::CoUninitialize();
  return png;
}

}  // namespace quorvel
