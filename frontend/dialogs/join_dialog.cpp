/*
 * Builds Join Options: checks for joining rules, a no-join switch, and four exclusive level
 * choices with their fields. Toggling a level choice or the no-join box updates which fields are
 * enabled. Checking attribute values opens the owned AttributeTableDialog, which writes its own
 * "-NV" slot. apply validates the chosen level fields and settles clashes with input levels. It
 * then sets or clears one slot per rule and stores the output level in the shared state rather
 * than in a slot.
 */
#include "frontend/dialogs/join_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frontend/compose/field_checks.h"
#include "frontend/compose/slot_numbers.h"
#include "frontend/dialogs/attribute_table_dialog.h"
#include "frontend/window/field_guard.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

namespace {

// Creates the check box and adds it straight into the given layout, so boxes appear in call order.
QCheckBox* addCheck(QVBoxLayout* layout, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption));
  box->setObjectName(QString::fromUtf8(name));
  layout->addWidget(box);
  return box;
}

// Unlike namedField, this always caps the width, by default at 60.
QLineEdit* newField(const char* name, int width = 60) {
  auto* field = new QLineEdit;
  field->setObjectName(QString::fromUtf8(name));
  field->setMaximumWidth(width);
  return field;
}

}  // namespace

JoinDialog::JoinDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("JoinFrm"), QStringLiteral("Join Options"), state, prompter, parent) {
  auto* rules = new QGroupBox(QStringLiteral("Joining rules"));
  auto* rulesLayout = new QVBoxLayout(rules);
  graphicGroups_ = addCheck(rulesLayout, "GGChck", "Join linear elements with different graphic groups");
  attributeLinkages_ = addCheck(rulesLayout, "NAChck", "Join linework with identical attribute linkages");
  featureLinkages_ = addCheck(rulesLayout, "NFChck", "Join linework with identical feature linkages");
  attributeValues_ = addCheck(rulesLayout, "NVChck", "Join linework with identical attribute values");
  zRange_ = addCheck(rulesLayout, "ZChck", "Join linework with different zlow/zhigh range values");
  noJoin_ = addCheck(rulesLayout, "NChck", "Do not join linework");
  body()->addWidget(rules);

  auto* levels = new QGroupBox(QStringLiteral("Levels"));
  auto* levelLayout = new QVBoxLayout(levels);
  byLevel_ = new QRadioButton(QStringLiteral("Join by level"));
  byLevel_->setObjectName(QStringLiteral("ByLevelOpt"));
  flagMulti_ = new QRadioButton(QStringLiteral("Join by level and flag multi-level lines"));
  flagMulti_->setObjectName(QStringLiteral("FlagMultiOpt"));
  overrideMulti_ = new QRadioButton(QStringLiteral("Override multi-level lines"));
  overrideMulti_->setObjectName(QStringLiteral("OverrideOpt"));
  outputTo_ = new QRadioButton(QStringLiteral("Join and output to level:"));
  outputTo_->setObjectName(QStringLiteral("OutputLevelOpt"));
  ellipseSize_ = newField("EllipseSizeTxt");
  ellipseSize_->setToolTip(
      QStringLiteral("Radius of the level-change flags, in master units: ellipses with half-axes of 0.75 and 1.25 "
                     "times it (-L F,LEVEL,SIZE)"));
  flagLevel_ = newField("FlagLevelTxt");
  outputLevel_ = newField("OutputLevelTxt");
  levelLayout->addWidget(byLevel_);
  levelLayout->addWidget(flagMulti_);
  auto* flagForm = new QFormLayout;
  flagForm->setContentsMargins(24, 0, 0, 0);
  flagForm->addRow(QStringLiteral("size of ellipses:"), ellipseSize_);
  flagForm->addRow(QStringLiteral("place flags on level:"), flagLevel_);
  levelLayout->addLayout(flagForm);
  levelLayout->addWidget(overrideMulti_);
  auto* outputRow = new QFormLayout;
  outputRow->addRow(outputTo_, outputLevel_);
  levelLayout->addLayout(outputRow);
  body()->addWidget(levels);
  // byLevel_ starts chosen, and showLevelChoice is called once here because the toggled
  // connections are made later. Without this call the flag and output fields would start enabled.
  byLevel_->setChecked(true);
  showLevelChoice();

  // Parented to this dialog, so it lives as long as the join dialog; attributeTable() hands it
  // out.
  attributeTable_ = new AttributeTableDialog(state, prompter, this);
  guardField(flagLevel_, prompter, windowTitle(),
             [](std::string_view text) { return checkLevelField(text, LevelPrompt::Flagging); });
  guardField(outputLevel_, prompter, windowTitle(),
             [](std::string_view text) { return checkLevelField(text, LevelPrompt::Output); });
  guardField(ellipseSize_, prompter, windowTitle(),
             [](std::string_view text) { return checkDecimalField(text, DecimalField::CircleSize); });
  // A switch between radio buttons fires toggled on both the old and the new button. Both runs of
  // showLevelChoice read the same final state, so they give the same result.
  for (QRadioButton* choice : {byLevel_, flagMulti_, overrideMulti_, outputTo_}) {
    connect(choice, &QRadioButton::toggled, this, &JoinDialog::showLevelChoice);
  }
  connect(noJoin_, &QCheckBox::toggled, this, &JoinDialog::setNoJoin);
  // Only checking opens the table dialog. Unchecking leaves the "-NV" slot in place until apply
  // clears it.
  connect(attributeValues_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      attributeTable_->show();
      attributeTable_->raise();
    }
  });
}

// Each field is usable only under its own level choice: ellipse size and flag level under
// flag-multi, and output level under output-to.
void JoinDialog::showLevelChoice() {
  ellipseSize_->setEnabled(flagMulti_->isChecked());
  flagLevel_->setEnabled(flagMulti_->isChecked());
  outputLevel_->setEnabled(outputTo_->isChecked());
}

// Checking outputTo_ runs showLevelChoice through its connection, which enables the field before
// focus moves to it.
void JoinDialog::chooseOutputLevel() {
  outputTo_->setChecked(true);
  outputLevel_->setFocus();
}

void JoinDialog::setNoJoin(bool on) {
  // noJoin_ is not in this list, so it stays usable and can undo the choice.
  for (QWidget* control :
       std::initializer_list<QWidget*>{graphicGroups_, attributeLinkages_, featureLinkages_, attributeValues_, zRange_,
                                       byLevel_, flagMulti_, overrideMulti_, outputTo_}) {
    control->setEnabled(!on);
  }
  // Turning no-join on resets every rule and level choice at once, before apply. It clears their
  // slots too, including the attribute table's fields and "-NV" slot. Turning it off restores
  // nothing.
  if (on) {
    byLevel_->setChecked(true);
    for (QLineEdit* field : {ellipseSize_, flagLevel_, outputLevel_}) field->clear();
    for (QCheckBox* box : {graphicGroups_, attributeLinkages_, featureLinkages_, attributeValues_, zRange_}) {
      box->setChecked(false);
    }
    for (std::size_t number : {slot::kGraphicGroups, slot::kAttributeLinkages, slot::kFeatureLinkages,
                               slot::kAttributeValues, slot::kZRange}) {
      state_.slots.clear(number);
    }
    attributeTable_->clearFields();
  }
  showLevelChoice();
  // The three fields are forced off after showLevelChoice, so no-join leaves them disabled
  // whatever the radio state.
  if (on) {
    ellipseSize_->setEnabled(false);
    flagLevel_->setEnabled(false);
    outputLevel_->setEnabled(false);
  }
  Q_EMIT stateChanged();
}

bool JoinDialog::apply() {
  // Missing flag or output fields refuse apply before any slot changes.
  if (flagMulti_->isChecked() && (flagLevel_->text().isEmpty() || ellipseSize_->text().isEmpty())) {
    prompter_.inform(QStringLiteral("Flag multi-level lines"),
                     QStringLiteral("To flag multi-level lines, you must choose both a flagging "
                                    "circle size and flagging level."));
    return false;
  }
  if (outputTo_->isChecked() && outputLevel_->text().isEmpty()) {
    prompter_.inform(QStringLiteral("Output to level"),
                     QStringLiteral("To output joined linework to another level, you must choose a level."));
    return false;
  }
  // A level clash the user does not settle also refuses apply and leaves every slot as it was.
  if (flagMulti_->isChecked() && !settleLevelConflict(DialogLevel::Flagging, flagLevel_->text())) return false;
  if (outputTo_->isChecked() && !settleLevelConflict(DialogLevel::Output, outputLevel_->text())) return false;

  CommandSlots& slots = state_.slots;
  const auto setIf = [&slots](std::size_t number, bool on, const char* option) {
    if (on) {
      slots.set(number, option);
    } else {
      slots.clear(number);
    }
  };
  setIf(slot::kGraphicGroups, graphicGroups_->isChecked(), "-g");
  setIf(slot::kAttributeLinkages, attributeLinkages_->isChecked(), "-NA");
  setIf(slot::kFeatureLinkages, featureLinkages_->isChecked(), "-NF");
  setIf(slot::kZRange, zRange_->isChecked(), "-z");
  setIf(slot::kNoJoin, noJoin_->isChecked(), "-N");
  // The "-NV" slot is only ever cleared here; setting it belongs to AttributeTableDialog.
  if (!attributeValues_->isChecked()) slots.clear(slot::kAttributeValues);

  if (flagMulti_->isChecked()) {
    // Example: flag level 9 and size 1.5 give "-L" with the value "F,9,1.5".
    slots.set(slot::kFlagMultiLevel, "-L", "F," + toStd(flagLevel_->text()) + "," + toStd(ellipseSize_->text()));
  } else {
    slots.clear(slot::kFlagMultiLevel);
  }
  // The option name and its letter are passed as one string, and no separate value is given.
  setIf(slot::kOverrideMultiLevel, overrideMulti_->isChecked(), "-L O");
  // The output level lives in state rather than in a slot, and it is blank whenever output-to is
  // not chosen.
  state_.outputLevelChosen = outputTo_->isChecked();
  state_.storedOutputLevel = outputTo_->isChecked() ? toStd(outputLevel_->text()) : std::string();
  return true;
}

// Clears the attribute-value slot but not the attribute table's own fields.
void JoinDialog::clearSlots() {
  for (std::size_t number : {slot::kGraphicGroups, slot::kNoJoin, slot::kAttributeLinkages, slot::kFeatureLinkages,
                             slot::kAttributeValues, slot::kZRange, slot::kFlagMultiLevel, slot::kOverrideMultiLevel}) {
    state_.slots.clear(number);
  }
  state_.outputLevelChosen = false;
  state_.storedOutputLevel.clear();
}

// If noJoin_ was checked, unchecking it runs setNoJoin(false) first, which re-enables the controls
// before they are reset. clearSlots at the end drops everything apply set.
void JoinDialog::clearFields() {
  noJoin_->setChecked(false);
  for (QCheckBox* box : {graphicGroups_, attributeLinkages_, featureLinkages_, attributeValues_, zRange_}) {
    box->setChecked(false);
  }
  byLevel_->setChecked(true);
  for (QLineEdit* field : {ellipseSize_, flagLevel_, outputLevel_}) field->clear();
  clearSlots();
}

}  // namespace vornel::frontend
