#include "window/window_button.h"

#include <QKeyEvent>
#include <QPainter>

namespace quorvel {

void WindowButton::keyPressEvent(QKeyEvent* event) {
  // Outside a dialog Qt gives Enter to no button; here it presses this one.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void WindowButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  // The style shows focus only after the keyboard has moved it, and then as a
  // faint outline that the picture behind swallows. The focused button gets a
  // black outline and a dotted frame inside, from the start.
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
  painter.drawRect(rect().adjusted(4, 4, -5, -5));
}

}  // namespace quorvel
