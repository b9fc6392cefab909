#pragma once

#include <cstdint>

#include "program/form_view.h"

// The main window's layout, the same for every front end: places and sizes
// in client pixels at 96 pixels per inch, fonts as character heights, colours
// as 0xRRGGBB.
namespace quorvel::layout {

// The client area at the stored layout: the outer 931 x 686 less the frame.
inline constexpr int ClientWidth = 923;
inline constexpr int ClientHeight = 659;
inline constexpr int WindowLeft = 11;
inline constexpr int WindowTop = 14;
// An empty auto-sized label still shows a strip this wide.
inline constexpr int EmptyLabelWidth = 3;
// The picture's place; it shows from its top-left corner.
inline constexpr int PictureWidth = 921;
inline constexpr int PictureHeight = 657;
inline constexpr int SplitterWidth = 3;

using Colour = std::uint32_t;
inline constexpr Colour BtnFace = 0xF0F0F0;
inline constexpr Colour WindowText = 0x000000;
inline constexpr Colour Yellow = 0xFFFF00;
inline constexpr Colour Red = 0xFF0000;
inline constexpr Colour White = 0xFFFFFF;
inline constexpr Colour Black = 0x000000;

enum class Kind { Label, Shape };

struct GraphicControl {
  Kind kind;
  CaptionRole label;  // for labels
  int left, top, width, height;
  const char* text;
  int fontHeight;
  bool bold;
  Colour color;
  bool painted;  // false: transparent, the picture shows through
  Colour background;
};

// The labels and shapes in creation order, which is also their painting order.
// clang-format off
inline constexpr GraphicControl GraphicControls[] = {
    {Kind::Label, CaptionRole::GridFileName,  184,  80,  96, 16, "no grid selected", 13, false, WindowText, true, White},
    {Kind::Label, CaptionRole::West,  472,  88,  34, 16, "  la 1", 13, true, WindowText, false, 0},
    {Kind::Label, CaptionRole::AreaHeading, 520,  32, 266, 20, "Area                          grid spacing", 16, true, WindowText, false, 0},
    {Kind::Label, CaptionRole::North,  520,  64,  29, 16, "  fi 2", 13, true, WindowText, false, 0},
    {Kind::Label, CaptionRole::East,  568,  88,  34, 16, "  la 2", 13, true, WindowText, false, 0},
    {Kind::Label, CaptionRole::South,  520, 112,  29, 16, "  fi 1", 13, true, WindowText, false, 0},
    {Kind::Label, CaptionRole::LonStep,  720, 104,  35, 16, "  d la", 13, true, WindowText, false, 0},
    {Kind::Label, CaptionRole::LatStep,  720,  64,  30, 16, "  d fi", 13, true, WindowText, false, 0},
    {Kind::Label, CaptionRole::KeyboardHeading,  160, 168, 162, 20, "Input from keyboard", 16, true, Yellow, false, 0},
    {Kind::Label, CaptionRole::LatitudeHeading,  72, 232,  56, 16, "Latitude", 15, true, Yellow, false, 0},
    {Kind::Label, CaptionRole::LongitudeHeading,  72, 312,  69, 16, "Longitude", 15, true, Yellow, false, 0},
    {Kind::Label, CaptionRole::KeyboardValue, 160, 384,  91, 20, "                  ", 16, true, Red, true, White},
    {Kind::Label, CaptionRole::PointFileName, 592, 264,  90, 16, "no file selected", 13, false, WindowText, true, White},
    {Kind::Label, CaptionRole::ResultFileName, 592, 376,  93, 16, "no file specified", 13, false, WindowText, true, White},
    {Kind::Shape, CaptionRole{},                88, 144, 753,  5, nullptr, 0, false, {}, false, 0},
    {Kind::Shape, CaptionRole{},               464, 176,   5, 273, nullptr, 0, false, {}, false, 0},
    {Kind::Label, CaptionRole::GridStatus,  184, 104,   3, 16, "", 13, false, WindowText, true, Yellow},
    {Kind::Label, CaptionRole::FileHeading, 592, 168, 113, 20, "Input from file", 16, true, Yellow, false, 0},
    {Kind::Label, CaptionRole::RunStatus, 592, 400,   3, 16, "", 13, false, WindowText, true, Yellow},
    {Kind::Label, CaptionRole::PointStatus, 592, 288,   3, 16, "", 13, false, Black, true, Yellow},
    {Kind::Label, CaptionRole::ValueHeading,  72, 388,  74, 16, "Grid Value", 15, true, Yellow, false, 0},
    {Kind::Label, CaptionRole::UnitsHeading, 176, 272, 167, 16, "Deg         min             sec", 13, true, WindowText, false, 0},
    // Beside the stored layout, in the free space under "Grid Value".
    {Kind::Label, CaptionRole::ResolvedLatitude,  160, 414, 280, 16, "", 13, true, Yellow, false, 0},
    {Kind::Label, CaptionRole::ResolvedLongitude, 160, 432, 280, 16, "", 13, true, Yellow, false, 0},
};
// clang-format on

struct InputControl {
  int left, top, width, height;
};

inline constexpr InputControl ButtonPlaces[] = {
    {184, 32, 121, 33}, {592, 224, 121, 33}, {592, 336, 121, 33}};
// In the order of FormController::ButtonClicked's commands.
inline constexpr const char* ButtonCaptions[] = {"Select grid", "Select point file",
                                                 "Output to file"};
// In the free space below "Output to file".
inline constexpr InputControl ShowMapPlace = {592, 456, 121, 33};
// The interpolation method's choice and its caption (styled as "Grid
// Value"), in the free space below the keyboard entry; after "Show map" in
// the tab order. The choices are the methods' table, in its order.
inline constexpr InputControl MethodCaptionPlace = {72, 460, 84, 16};
inline constexpr const char* MethodCaption = "Method";
inline constexpr InputControl MethodChoicePlace = {160, 456, 121, 24};
// Edit1 to Edit6.
inline constexpr InputControl EditPlaces[] = {{160, 224, 57, 24}, {160, 304, 57, 24},
                                              {232, 224, 41, 24}, {232, 304, 41, 24},
                                              {296, 224, 65, 24}, {296, 304, 65, 24}};

}  // namespace quorvel::layout
