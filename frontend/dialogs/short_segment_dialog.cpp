/*
 * Edits the short-segment option in one of two modes. Remove drops end segments shorter than a
 * distance through the "-O" slot. Flag marks them with circles on a level through "-OF". The
 * constructor attaches a check to each field through guardField and then enters Remove mode.
 * setMode enables circle size and level only for flagging, and empties them on the way back to
 * removal. apply and clearSlots pick their slot from the current mode, so the mode must be set
 * before either is called.
 */
#include "frontend/dialogs/short_segment_dialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "frontend/compose/field_checks.h"
#include "frontend/compose/field_lists.h"
#include "frontend/compose/slot_numbers.h"
#include "frontend/dialogs/form_fields.h"
#include "frontend/window/field_guard.h"

namespace vornel::frontend {

ShortSegmentDialog::ShortSegmentDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("ShrtSegFrm"), QStringLiteral("Short Segments"), state, prompter, parent) {
  distance_ = namedField("DistanceTxt", 90);
  circleSize_ = namedField("CircleSizeTxt", 90);
  circleSize_->setToolTip(
      QStringLiteral("Radius of the overshoot flags, in master units: ellipses with half-axes of 1 and 1.5 times it "
                     "(-OF DIST,LEVEL,SIZE)"));
  level_ = namedField("LevelTxt", 90);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("distance:"), distance_);
  form->addRow(QStringLiteral("circle size:"), circleSize_);
  form->addRow(QStringLiteral("level:"), level_);
  body()->addLayout(form);
  guardField(distance_, prompter, windowTitle(),
             [](std::string_view text) { return checkDecimalField(text, DecimalField::Distance); });
  guardField(circleSize_, prompter, windowTitle(),
             [](std::string_view text) { return checkDecimalField(text, DecimalField::CircleSize); });
  guardField(level_, prompter, windowTitle(),
             [](std::string_view text) { return checkLevelField(text, LevelPrompt::OutputShort); });
  // Entering Remove here also clears and disables the circle size and level, so the dialog opens
  // with only the distance usable.
  setMode(Mode::Remove);
}

void ShortSegmentDialog::setMode(Mode mode) {
  mode_ = mode;
  circleSize_->setEnabled(mode == Mode::Flag);
  level_->setEnabled(mode == Mode::Flag);
  if (mode == Mode::Remove) {
    circleSize_->clear();
    level_->clear();
  }
}

bool ShortSegmentDialog::apply() {
  const std::string distance = toStd(distance_->text());
  const std::string size = toStd(circleSize_->text());
  const std::string level = toStd(level_->text());
  // When all three fields are blank, neither slot is touched and apply still succeeds.
  if (distance.empty() && size.empty() && level.empty()) return true;
  if (mode_ == Mode::Remove) {
    // In removal mode only a non-empty distance is stored. The circle size and level are ignored.
    if (!distance.empty()) state_.slots.set(slot::kRemoveShort, "-O", distance);
    return true;
  }
  // A level that is also an input level may be refused. A false result leaves the "-OF" slot
  // unwritten and makes apply fail.
  if (!settleLevelConflict(DialogLevel::Flagging, level_->text())) return false;
  // The fields are written as distance, level, size, which is not the on-screen order. For
  // example, distance 5, circle size 1 and level 2 give "5,2,1", and distance 5 alone gives "5"
  // because joinTrimmed drops trailing blanks.
  state_.slots.set(slot::kFlagShort, "-OF", joinTrimmed({distance, level, size}));
  return true;
}

void ShortSegmentDialog::clearSlots() {
  // Only the current mode's slot is cleared. A value stored earlier under the other mode stays.
  state_.slots.clear(mode_ == Mode::Remove ? slot::kRemoveShort : slot::kFlagShort);
}

void ShortSegmentDialog::clearFields() {
  for (QLineEdit* field : {distance_, circleSize_, level_}) field->clear();
  clearSlots();
}

}  // namespace vornel::frontend
