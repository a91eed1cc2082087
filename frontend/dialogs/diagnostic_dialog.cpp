/*
 * Builds the Diagnostic Options panel: a dangle-flag check with level and size fields, a
 * short-segment flag check and free diagnostic-mode text. apply turns the dangle fields into the
 * "-D" slot and the mode text into a slot of its own. The short-segment check bypasses apply and
 * acts as soon as it is toggled, either clearing its slot or opening the shared ShortSegmentDialog
 * in flag mode. That toggle handler also settles the clash with the main state's
 * remove-short-segments choice. dropShortSegmentFlag undoes the check without re-entering the
 * handler.
 */
#include "frontend/dialogs/diagnostic_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "frontend/compose/field_checks.h"
#include "frontend/compose/slot_numbers.h"
#include "frontend/dialogs/form_fields.h"
#include "frontend/dialogs/short_segment_dialog.h"
#include "frontend/window/field_guard.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

DiagnosticDialog::DiagnosticDialog(FrontState& state, Prompter& prompter, ShortSegmentDialog& shortSegments,
                                   QWidget* parent)
    : OptionDialog(QStringLiteral("DiagFrm"), QStringLiteral("Diagnostic Options"), state, prompter, parent),
      shortSegments_(shortSegments) {
  dangles_ = namedCheck("DangleChck", QStringLiteral("Identify dangles"));
  dangleLevel_ = namedField("DangleLevelTxt", 70);
  diameter_ = namedField("DiameterTxt", 70);
  // The box's caption says diameter; what -D takes is the circles' radius.
  diameter_->setToolTip(QStringLiteral("Radius of the circles at dangling ends, in master units (-D LEVEL,SIZE)"));
  flagShort_ = namedCheck("FlagShortChck", QStringLiteral("Flag short segments "));
  diagnosticMode_ = namedField("DiagModeTxt", 120);
  body()->addWidget(dangles_);
  auto* dangleForm = new QFormLayout;
  dangleForm->setContentsMargins(24, 0, 0, 0);
  dangleForm->addRow(QStringLiteral("place flags on level:"), dangleLevel_);
  dangleForm->addRow(QStringLiteral(" diameter:"), diameter_);
  body()->addLayout(dangleForm);
  body()->addWidget(flagShort_);
  auto* modeLabel = new QLabel(QStringLiteral("diagnostic mode  (do not use unless requested by QBT):"));
  body()->addWidget(modeLabel);
  body()->addWidget(diagnosticMode_);
  // Level and size start disabled to match the unchecked dangles box. The toggled connection below
  // keeps them in step after that.
  dangleLevel_->setEnabled(false);
  diameter_->setEnabled(false);

  // Each guard checks its edit against the level or decimal rules and reports under this dialog's
  // title.
  guardField(dangleLevel_, prompter, windowTitle(),
             [](std::string_view text) { return checkLevelField(text, LevelPrompt::Flagging); });
  guardField(diameter_, prompter, windowTitle(),
             [](std::string_view text) { return checkDecimalField(text, DecimalField::CircleSize); });
  connect(dangles_, &QCheckBox::toggled, this, [this](bool on) {
    dangleLevel_->setEnabled(on);
    diameter_->setEnabled(on);
  });
  connect(flagShort_, &QCheckBox::toggled, this, &DiagnosticDialog::flagShortSegmentsToggled);
}

bool DiagnosticDialog::flagsShortSegments() const { return flagShort_->isChecked(); }

void DiagnosticDialog::dropShortSegmentFlag() {
  // The blocker stops setChecked from firing flagShortSegmentsToggled, so no prompt appears and
  // stateChanged is not emitted. The slot is therefore cleared by hand.
  const QSignalBlocker blocker(flagShort_);
  flagShort_->setChecked(false);
  state_.slots.clear(slot::kFlagShort);
}

void DiagnosticDialog::flagShortSegmentsToggled(bool on) {
  if (!on) {
    state_.slots.clear(slot::kFlagShort);
    Q_EMIT stateChanged();
    return;
  }
  // Flagging and removing short segments exclude each other. If the user declines the switch, the
  // check is reverted under a blocker so that this handler does not run again.
  if (state_.main.removeShortSegments) {
    if (!prompter_.askYesNo(QStringLiteral("short segments"),
                            QStringLiteral("You have already selected the option to remove short segments\n"
                                           "Would you rather flag short segments?"))) {
      const QSignalBlocker blocker(flagShort_);
      flagShort_->setChecked(false);
      return;
    }
    // Accepting turns removal off in the main state and in its slot. stateChanged then tells
    // listeners.
    state_.main.removeShortSegments = false;
    state_.slots.clear(slot::kRemoveShort);
    Q_EMIT stateChanged();
  }
  // The flag slot is not set here. ShortSegmentDialog is opened in Flag mode to collect its
  // settings.
  shortSegments_.setMode(ShortSegmentDialog::Mode::Flag);
  shortSegments_.show();
  shortSegments_.raise();
}

bool DiagnosticDialog::apply() {
  if (dangles_->isChecked()) {
    if (dangleLevel_->text().isEmpty() || diameter_->text().isEmpty()) {
      prompter_.inform(QStringLiteral("Flag dangles"),
                       QStringLiteral("To flag dangles, you must choose both a flagging circle size "
                                      "and flagging level."));
      return false;
    }
    // A false result means the user kept the level as an input level. The dangle fields and slot
    // are then dropped, but apply still reports success.
    if (!settleLevelConflict(DialogLevel::Flagging, dangleLevel_->text())) {
      // Keeping the level as an input level drops the dangle flags.
      dangleLevel_->clear();
      diameter_->clear();
      state_.slots.clear(slot::kDangles);
      return true;
    }
    // Example: level 5 and size 2.5 give "-D" with the value "5,2.5".
    state_.slots.set(slot::kDangles, "-D", toStd(dangleLevel_->text()) + "," + toStd(diameter_->text()));
  } else {
    state_.slots.clear(slot::kDangles);
  }
  // The trimmed mode text is stored as a slot with no option name of its own, and blank text
  // clears that slot.
  const std::string mode = toStd(diagnosticMode_->text().trimmed());
  if (mode.empty()) {
    state_.slots.clear(slot::kDiagnosticMode);
  } else {
    state_.slots.set(slot::kDiagnosticMode, mode);
  }
  return true;
}

// Leaves the short-segment flag slot alone; clearFields handles it through dropShortSegmentFlag.
void DiagnosticDialog::clearSlots() {
  state_.slots.clear(slot::kDangles);
  state_.slots.clear(slot::kDiagnosticMode);
}

void DiagnosticDialog::clearFields() {
  dangles_->setChecked(false);
  dangleLevel_->clear();
  diameter_->clear();
  // Unchecks under a signal blocker, so clearing raises no prompt and does not emit stateChanged.
  dropShortSegmentFlag();
  diagnosticMode_->clear();
  clearSlots();
}

}  // namespace vornel::frontend
