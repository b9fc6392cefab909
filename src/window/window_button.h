#pragma once

#include <QPushButton>

namespace quorvel {

// A push button of the window as desktop users know it: Enter and keypad
// Enter press it when it has the focus, as Space does, and the focused button
// shows a frame that stands out whatever the picture around it.
class WindowButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvel
