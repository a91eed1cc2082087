/*
 * Draws one design, or a before/after pair, in a widget the user can zoom and pan with the wheel,
 * mouse drags and keys. setDesigns computes the change set and one bounding frame covering both
 * designs. Each paint maps design coordinates through a fit-to-widget transform, followed by the
 * user's zoom and pan in user_, which fit() resets. The mode selects the after design, the before
 * design, or the changes with a legend. Modes other than after are held only while a before design
 * is present.
 */
#include "frontend/window/design_view.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "tools/render/design_painter.h"
#include "tools/render/legend.h"
#include "tools/render/level_list.h"
#include "tools/render/view_frame.h"

namespace vornel::frontend {

namespace {

constexpr double kMargin = 12.0;
constexpr double kZoomStep = 1.25;
constexpr double kPanStep = 40.0;
// How far the view may zoom out of and into the fitted drawing.
constexpr double kFarthest = 0.05;
constexpr double kNearest = 20000.0;

}  // namespace

DesignView::DesignView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DesignCanvas"));
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(240, 180);
  setAutoFillBackground(false);
}

void DesignView::setDesigns(std::optional<render::Design> before, render::Design after) {
  before_ = std::move(before);
  after_ = std::move(after);
  changes_ = before_ ? render::compare_designs(*before_, after_) : render::ChangeSet{};
  // One frame for both, so that toggling keeps every line in its place.
  bounds_ = render::live_bounds(after_);
  if (before_) bounds_.add(render::live_bounds(*before_));
  // Without a before design, only after mode is allowed, since paintEvent dereferences before_ in
  // before mode.
  if (!before_ && mode_ != Mode::after) mode_ = Mode::after;
  fit();
}

void DesignView::setMode(Mode mode) {
  mode_ = before_ || mode == Mode::after ? mode : Mode::after;
  update();
}

// The fit part is recomputed from the current widget rectangle on every call, so a resize refits
// the drawing. user_ is applied afterwards, so zoom and pan work in widget pixels.
QTransform DesignView::toViewTransform() const {
  return render::fit_to_rectangle(bounds_, QRectF(rect()), kMargin) * user_;
}

QPointF DesignView::toView(double x, double y) const { return toViewTransform().map(QPointF(x, y)); }

void DesignView::fit() {
  user_.reset();
  update();
}

// The zoom is read from m11, which user_ keeps because it only ever receives uniform scales and
// translations. For example, at 18000 a factor of 1.25 wants 22500, which clamps to 20000, giving
// a step of about 1.11. At 20000, wanted equals now and nothing changes. The translate, scale and
// translate back keep the point under `at` fixed.
void DesignView::zoomAt(double factor, const QPointF& at) {
  const double now = user_.m11();
  const double wanted = std::clamp(now * factor, kFarthest, kNearest);
  if (now <= 0 || wanted == now) return;
  const double step = wanted / now;
  user_ *= QTransform::fromTranslate(-at.x(), -at.y()) * QTransform::fromScale(step, step) *
           QTransform::fromTranslate(at.x(), at.y());
  update();
}

void DesignView::panBy(const QPointF& delta) {
  user_ *= QTransform::fromTranslate(delta.x(), delta.y());
  update();
}

void DesignView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  const QTransform t = toViewTransform();
  const render::LevelSet levels = render::all_levels();
  switch (mode_) {
    case Mode::after:
      render::paint_design(painter, after_, t, levels, true);
      break;
    case Mode::before:
      render::paint_design(painter, *before_, t, levels, false);
      break;
    case Mode::changes:
      render::paint_changes(painter, changes_, t, levels);
      render::paint_legend(painter, changes_, QPointF(kMargin, kMargin));
      break;
  }
}

void DesignView::wheelEvent(QWheelEvent* event) {
  // angleDelta counts eighths of a degree, with 120 per notch. One notch zooms by 1.25, while half
  // a notch (60) zooms by about 1.118. A purely horizontal wheel gives 0 and does not zoom.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) zoomAt(std::pow(kZoomStep, notches), event->position());
  event->accept();
}

void DesignView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragFrom_ = event->position();
}

void DesignView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragFrom_) return;
  panBy(event->position() - *dragFrom_);
  dragFrom_ = event->position();
}

void DesignView::mouseReleaseEvent(QMouseEvent*) { dragFrom_.reset(); }

void DesignView::keyPressEvent(QKeyEvent* event) {
  const QPointF centre = QRectF(rect()).center();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoomAt(kZoomStep, centre);
      break;
    case Qt::Key_Minus:
      zoomAt(1 / kZoomStep, centre);
      break;
    case Qt::Key_0:
    case Qt::Key_Home:
      fit();
      break;
    // Arrow keys move the view, so the drawing shifts the other way: Left moves it 40 pixels to
    // the right.
    case Qt::Key_Left:
      panBy({kPanStep, 0});
      break;
    case Qt::Key_Right:
      panBy({-kPanStep, 0});
      break;
    case Qt::Key_Up:
      panBy({0, kPanStep});
      break;
    case Qt::Key_Down:
      panBy({0, -kPanStep});
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace vornel::frontend
