#pragma once
#include <QWidget>

namespace app {
class CComposerDlg;
}

namespace qthost {

class QtWindowServices;

// The composer's client area: the part of its window under the menu bar.
// It holds the controls, shows the three panes' pixels (the panes are no
// widgets of their own, so pointer events over them arrive here) and passes
// its size changes, paints and pointer events to the composer in client
// coordinates.
class ComposerClient : public QWidget {
  Q_OBJECT
 public:
  explicit ComposerClient(QWidget* parent);
  void Attach(app::CComposerDlg& composer, QtWindowServices& services);

  // The kind of size change for the window's present state.
  static int SizeTypeOf(Qt::WindowStates state);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  app::CComposerDlg* composer_ = nullptr;
  QtWindowServices* services_ = nullptr;
};

}  // namespace qthost
