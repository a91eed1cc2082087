/*
 * Builds the cleaning options: weeding with three tolerances, weeding of identical coordinates,
 * and moving zero-length lines to a level. apply validates the zero-length level first. It then
 * maps each check box to its slot ("-Z", "-W", "-WZ"), setting the slot when the box is ticked and
 * clearing it otherwise. The tolerance fields are enabled only while the weed box is ticked, and
 * the zero level field is guarded by the level rules.
 */
#include "frontend/dialogs/manipulation_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "frontend/compose/composer.h"
#include "frontend/compose/field_checks.h"
#include "frontend/compose/field_lists.h"
#include "frontend/compose/slot_numbers.h"
#include "frontend/dialogs/form_fields.h"
#include "frontend/window/field_guard.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

ManipulationDialog::ManipulationDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("ManipFrm"), QStringLiteral("Data Manipulation & Cleaning Options"), state, prompter,
                   parent) {
  weed_ = namedCheck("WeedChck", QStringLiteral("Weed coordinate strings"));
  distance_ = namedField("DistTolTxt", 90);
  length_ = namedField("LenTolTxt", 90);
  angle_ = namedField("AngTolTxt", 90);
  weedIdentical_ = namedCheck("WeedZChck", QStringLiteral("Weed consecutive identical coordinates"));
  zeroLength_ = namedCheck("ZeroChck", QStringLiteral("Move zero-length lines to level:"));
  zeroLevel_ = namedField("ZeroLevelTxt", 60);

  body()->addWidget(weed_);
  auto* tolerances = new QFormLayout;
  tolerances->setContentsMargins(24, 0, 0, 0);
  tolerances->addRow(QStringLiteral("distance tolerance"), distance_);
  tolerances->addRow(QStringLiteral("length tolerance"), length_);
  tolerances->addRow(QStringLiteral("angle tolerance"), angle_);
  body()->addLayout(tolerances);
  body()->addWidget(weedIdentical_);
  auto* zeroRow = new QFormLayout;
  zeroRow->addRow(zeroLength_, zeroLevel_);
  body()->addLayout(zeroRow);

  // The tolerances start disabled to match the unchecked weed box. The zero level field has no
  // such link and stays editable.
  for (QLineEdit* field : {distance_, length_, angle_}) field->setEnabled(false);
  connect(weed_, &QCheckBox::toggled, this, [this](bool on) {
    for (QLineEdit* field : {distance_, length_, angle_}) field->setEnabled(on);
  });
  guardField(zeroLevel_, prompter, windowTitle(),
             [](std::string_view text) { return checkLevelField(text, LevelPrompt::ZeroLength); });
}

bool ManipulationDialog::apply() {
  // Every check on the zero level runs before any slot is written, so a refusal leaves all slots
  // as they were.
  if (zeroLength_->isChecked()) {
    if (zeroLevel_->text().isEmpty()) {
      prompter_.inform(QStringLiteral("Move zero-length lines"),
                       QStringLiteral("To move zero-length lines to another level, you must select a level."));
      return false;
    }
    // Level 0 means the lines are deleted, so it needs a yes. A no clears the field and moves
    // focus back to it.
    if (levelNumber(toStd(zeroLevel_->text())) == 0 &&
        !prompter_.askYesNo(QStringLiteral("zero length lines"),
                            QStringLiteral("A '0' will delete zero length lines\nIs this ok?"))) {
      zeroLevel_->clear();
      zeroLevel_->setFocus();
      return false;
    }
    // A clash with input levels that the user does not settle also refuses apply.
    if (!settleLevelConflict(DialogLevel::ZeroLength, zeroLevel_->text())) return false;
    state_.slots.set(slot::kZeroLength, "-Z", toStd(zeroLevel_->text()));
  } else {
    state_.slots.clear(slot::kZeroLength);
  }
  // Tolerances are read whether or not they were typed, so the weed value keeps a place for each
  // of the three.
  if (weed_->isChecked()) {
    // All three fields are passed, empty ones included, so "-W" always has a value.
    state_.slots.set(slot::kWeed, "-W",
                     joinAll({toStd(distance_->text()), toStd(length_->text()), toStd(angle_->text())}));
  } else {
    state_.slots.clear(slot::kWeed);
  }
  // Set independently of weed_, so "-WZ" can be passed without "-W".
  if (weedIdentical_->isChecked()) {
    state_.slots.set(slot::kWeedIdentical, "-WZ");
  } else {
    state_.slots.clear(slot::kWeedIdentical);
  }
  return true;
}

// Leaves the check boxes and fields as they are; clearFields resets those and then calls this.
void ManipulationDialog::clearSlots() {
  for (std::size_t number : {slot::kWeed, slot::kWeedIdentical, slot::kZeroLength}) state_.slots.clear(number);
}

void ManipulationDialog::clearFields() {
  for (QCheckBox* box : {weed_, weedIdentical_, zeroLength_}) box->setChecked(false);
  for (QLineEdit* field : {distance_, length_, angle_, zeroLevel_}) field->clear();
  clearSlots();
}

}  // namespace vornel::frontend
