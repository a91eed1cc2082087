/*
 * Builds the Output Options dialog, which has four drop-down lists for output style, weight, color
 * and class, and turns their chosen values into the "-S" slot. Each list begins with an empty
 * entry that means unset. apply joins all four texts, blanks included, and stores them only when
 * at least one is chosen. It also sets the main window's override and original-symbology flags as
 * opposites. clearSlots resets the slot and both flags, and clearFields first puts every list back
 * on its empty entry.
 */
#include "frontend/dialogs/output_symbology_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "frontend/compose/field_lists.h"
#include "frontend/compose/slot_numbers.h"
#include "frontend/window/field_guard.h"

namespace vornel::frontend {

namespace {

// Row 0 is the blank entry, so the number n sits at row n+1. For high 7 the list has nine rows:
// blank, then 0 to 7.
QComboBox* valueList(const char* name, int high) {
  auto* list = new QComboBox;
  list->setObjectName(QString::fromUtf8(name));
  list->addItem(QString());  // unset
  for (int n = 0; n <= high; ++n) list->addItem(QString::number(n));
  list->setMinimumWidth(80);
  return list;
}

}  // namespace

OutputSymbologyDialog::OutputSymbologyDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("OutSymFrm"), QStringLiteral("Output Options"), state, prompter, parent) {
  lists_ = {valueList("StyleCmb", 7), valueList("WeightCmb", 30), valueList("ColorCmb", 255), valueList("ClassCmb", 7)};
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("style:"), lists_[0]);
  form->addRow(QStringLiteral("weight:"), lists_[1]);
  form->addRow(QStringLiteral("color:"), lists_[2]);
  form->addRow(QStringLiteral("class:"), lists_[3]);
  body()->addLayout(form);
}

bool OutputSymbologyDialog::apply() {
  std::vector<std::string> fields;
  bool anySet = false;
  // The texts are collected in the style, weight, color, class order of lists_, because that order
  // becomes the order of the fields in the option.
  for (QComboBox* list : lists_) {
    fields.push_back(toStd(list->currentText()));
    anySet = anySet || !fields.back().empty();
  }
  // joinAll keeps empty positions, so choosing only color 12 stores ",,12," and the other three
  // fields stay empty in place.
  if (anySet) {
    state_.slots.set(slot::kOutputSymbology, "-S", joinAll(fields));
  } else {
    state_.slots.clear(slot::kOutputSymbology);
  }
  // The two flags always come out opposite here and in clearSlots. Choosing any value overrides
  // the original symbology.
  state_.main.overrideSymbology = anySet;
  state_.main.useOriginalSymbology = !anySet;
  return true;
}

void OutputSymbologyDialog::clearSlots() {
  state_.slots.clear(slot::kOutputSymbology);
  state_.main.overrideSymbology = false;
  state_.main.useOriginalSymbology = true;
}

void OutputSymbologyDialog::clearFields() {
  // Index 0 is the blank entry, so after this apply would find nothing set.
  for (QComboBox* list : lists_) list->setCurrentIndex(0);
  clearSlots();
}

}  // namespace vornel::frontend
