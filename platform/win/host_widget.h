// Widgets that show windows of registered classes: the frame of a
// top-level window (menu bar and client area) and the client area itself,
// which shows the window's back buffer and turns Qt input into messages.
#pragma once

#include <QMenuBar>
#include <QWidget>

#include "internal.h"

namespace plat::detail {

class HostWidget : public QWidget {
 public:
  HostWidget(Window* w, QWidget* parent);
  Window* window() const { return w_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

  Window* w_;
};

class FrameWidget : public QWidget {
 public:
  FrameWidget(Window* w);
  HostWidget* client() const { return client_; }
  void setMenuBar(QMenuBar* bar);
  QMenuBar* menuBar() const { return bar_; }
  void layoutChildren();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  Window* w_;
  HostWidget* client_;
  QMenuBar* bar_ = nullptr;
};

// Virtual-key code of a Qt key, 0 when it has none.
int VirtualKeyOf(int qtKey);
// Qt key of a virtual-key code.
int QtKeyOf(int vk);
unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
// Posts the key message a Qt key event stands for.
void PostKey(Window* w, QKeyEvent* e, bool down);

}  // namespace plat::detail
