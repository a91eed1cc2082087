/*
 * Reads design files from disk into a DesignView and frames it with a row of options that picks
 * what the view draws and a line below that says what is shown. showRun reads the result file
 * first and reads the earlier copy only if that succeeds and a before path was given. The view
 * then holds both designs and works out the change set that the summary line counts. The three
 * options share one exclusive group, and modeChosen turns the checked one back into a view mode.
 */
#include "frontend/window/design_window.h"

#include <optional>
#include <vector>

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frontend/window/design_view.h"
#include "tools/render/design_reading.h"

namespace vornel::frontend {

namespace {

// The file's drawing, or the reason there is none.
std::optional<render::Design> read_file(const QString& path, QString& reason) {
  // Any failure to open the file, such as a missing file or a denied permission, becomes a reason
  // of the form "path: error text" and yields no design.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    reason = path + QStringLiteral(": ") + file.errorString();
    return std::nullopt;
  }
  const QByteArray data = file.readAll();
  const std::vector<std::uint8_t> bytes(data.begin(), data.end());
  render::Design design = render::read_design(bytes);
  // Only this one problem rejects the file; any other problem value falls through to the return
  // below.
  if (design.problem == render::ReadProblem::not_a_design_file) {
    reason = path + QStringLiteral(": not a design file");
    return std::nullopt;
  }
  // A damaged file is drawn up to the damage.
  return design;
}

}  // namespace

// Every child is parented to the window, so Qt deletes it with the window; the Qt::Window flag
// keeps the window top-level even when it is given a parent.
DesignWindow::DesignWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      view_(new DesignView(this)),
      afterOpt_(new QRadioButton(QStringLiteral("After the run"), this)),
      beforeOpt_(new QRadioButton(QStringLiteral("Before the run"), this)),
      changesOpt_(new QRadioButton(QStringLiteral("What changed"), this)),
      summary_(new QLabel(this)) {
  setObjectName(QStringLiteral("DesignFrm"));
  setWindowTitle(QStringLiteral("Drawing"));
  afterOpt_->setObjectName(QStringLiteral("AfterOpt"));
  beforeOpt_->setObjectName(QStringLiteral("BeforeOpt"));
  changesOpt_->setObjectName(QStringLiteral("ChangesOpt"));
  summary_->setObjectName(QStringLiteral("DesignSummary"));
  auto* fit = new QPushButton(QStringLiteral("Fit"), this);
  fit->setObjectName(QStringLiteral("FitCmd"));
  auto* group = new QButtonGroup(this);
  auto* controls = new QHBoxLayout;
  // toggled fires for the button being turned off as well as the one turned on, so the lambda acts
  // only when on is true, and modeChosen runs once per change.
  for (QRadioButton* option : {afterOpt_, beforeOpt_, changesOpt_}) {
    group->addButton(option);
    controls->addWidget(option);
    connect(option, &QRadioButton::toggled, this, [this](bool on) {
      if (on) modeChosen();
    });
  }
  controls->addStretch();
  controls->addWidget(fit);
  connect(fit, &QPushButton::clicked, view_, &DesignView::fit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(view_, 1);
  layout->addWidget(summary_);
  // The signal is already connected, so checking After here goes through modeChosen and puts the
  // view in after mode before any design is loaded.
  afterOpt_->setChecked(true);
  resize(720, 600);
}

// When the result cannot be read, the view gets an empty design and no before copy, and the method
// returns before the options and title are touched, so they keep their earlier state.
bool DesignWindow::showRun(const QString& before, const QString& after) {
  QString reason;
  std::optional<render::Design> drawn = read_file(after, reason);
  if (!drawn) {
    summary_->setText(reason);
    view_->setDesigns(std::nullopt, render::Design{});
    return false;
  }
  std::optional<render::Design> earlier;
  // A before file that cannot be read just leaves earlier empty; its reason stays in `reason` for
  // the summary, since the successful read of the result wrote nothing there.
  if (!before.isEmpty()) earlier = read_file(before, reason);
  view_->setDesigns(std::move(earlier), std::move(*drawn));
  // Before and changes modes need the copy, so both are disabled without it.
  beforeOpt_->setEnabled(view_->hasBefore());
  changesOpt_->setEnabled(view_->hasBefore());
  // If After was already checked, no toggled signal fires, so the mode is also set directly.
  afterOpt_->setChecked(true);
  view_->setMode(DesignView::Mode::after);
  const QString name = QFileInfo(after).fileName();
  if (view_->hasBefore()) {
    const render::ChangeSet& c = view_->changes();
    // Example: 12 joined pieces, 3 added chains and 5 flags read "name: 12 pieces joined into 3
    // new chains, 5 flags (highlighted)".
    summary_->setText(QStringLiteral("%1: %2 pieces joined into %3 new chains, %4 flags (highlighted)")
                          .arg(name)
                          .arg(c.joined.size())
                          .arg(c.added.size())
                          .arg(c.flags.size()));
  } else {
    // With no before path the summary is just the file name; when a before path was given and
    // failed, its read error follows in brackets.
    summary_->setText(name + (before.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" (no drawing before the run: ") + reason + QStringLiteral(")")));
  }
  setWindowTitle(QStringLiteral("Drawing: ") + name);
  return true;
}

QString DesignWindow::summary() const { return summary_->text(); }

// Reads whichever option is checked rather than which one sent the signal; anything other than
// before or changes falls back to after.
void DesignWindow::modeChosen() {
  if (beforeOpt_->isChecked()) {
    view_->setMode(DesignView::Mode::before);
  } else if (changesOpt_->isChecked()) {
    view_->setMode(DesignView::Mode::changes);
  } else {
    view_->setMode(DesignView::Mode::after);
  }
}

}  // namespace vornel::frontend
