#pragma once
// The drawing of a design file in the window, painted as dgntool render
// paints its pictures: the file after a run in level colours with its flags
// highlighted, the file before the run, or what the run changed. The wheel
// zooms about the pointer, dragging pans, and the keys +, -, arrows and 0
// (fit) do the same.
#include <optional>

#include <QTransform>
#include <QWidget>

#include "tools/render/change_set.h"
#include "tools/render/design_reading.h"

namespace vornel::frontend {

class DesignView : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { after, before, changes };

  explicit DesignView(QWidget* parent = nullptr);

  // The file after the run and, when a copy was kept, before it. Shows the
  // whole drawing.
  void setDesigns(std::optional<render::Design> before, render::Design after);
  bool hasBefore() const { return before_.has_value(); }
  void setMode(Mode mode);
  Mode mode() const { return mode_; }
  const render::ChangeSet& changes() const { return changes_; }

  // Where a design point (UOR) lies on the view now.
  QPointF toView(double x, double y) const;
  void fit();
  void zoomAt(double factor, const QPointF& at);
  void panBy(const QPointF& delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTransform toViewTransform() const;

  std::optional<render::Design> before_;
  render::Design after_;
  render::ChangeSet changes_;
  render::Bounds bounds_;
  Mode mode_ = Mode::after;
  // Zoom and pan on top of the fitted view.
  QTransform user_;
  std::optional<QPointF> dragFrom_;
};

}  // namespace vornel::frontend
