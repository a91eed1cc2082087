/*
 * Shows one check box per supported element type and keeps the boxes in step with the main state's
 * element-type list. loadFromState checks that list and ticks the boxes for the Selection it
 * yields, or for the default Selection if the check fails. apply collects the ticked types into a
 * Selection and stores its compact list form back into the main state.
 */
#include "frontend/dialogs/element_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "frontend/compose/selection_list.h"
#include "frontend/dialogs/form_fields.h"
#include "frontend/window/field_guard.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

ElementDialog::ElementDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("ElementFrm"), QStringLiteral("Input Criteria"), state, prompter, parent) {
  // Each type number doubles as its bit index in Selection. Numbers missing from this table have
  // no box.
  const std::pair<int, const char*> captions[] = {
      {2, "2 - Cells"},         {3, "3 - Lines"},    {4, "4 - Linestring"},         {6, "6 - Shape"},
      {7, "7 - Textnode"},      {11, "11 - Curve"},  {12, "12 - Connected string"}, {16, "16 - Arc"},
      {17, "17 - Text piece "}, {27, "27 - Bspline"}};
  auto* grid = new QGridLayout;
  int row = 0;
  for (const auto& [type, caption] : captions) {
    QCheckBox* box =
        namedCheck(QStringLiteral("Type%1Chck").arg(type).toUtf8().constData(), QString::fromUtf8(caption));
    // Boxes fill columns of five, so the sixth caption (type 11) starts the second column.
    grid->addWidget(box, row % 5, row / 5);
    ++row;
    types_.emplace_back(type, box);
  }
  body()->addLayout(grid);
  // Runs after every box exists, so each one can be ticked from the stored list.
  loadFromState();
}

void ElementDialog::loadFromState() {
  const ListKind& kind = listKind(ListId::ElementTypes);
  const ListCheck check = checkList(kind, state_.main.list(ListId::ElementTypes));
  const Selection selection = check.ok() ? check.selection : defaultSelection(kind);
  for (auto& [type, box] : types_) box->setChecked(selection.test(static_cast<std::size_t>(type)));
}

bool ElementDialog::apply() {
  const ListKind& kind = listKind(ListId::ElementTypes);
  Selection selection;
  for (const auto& [type, box] : types_) {
    if (box->isChecked()) selection.set(static_cast<std::size_t>(type));
  }
  // An empty choice is not refused. The message checkList gives for an empty list is shown, the
  // default selection is stored instead, and apply still succeeds, although the boxes themselves
  // stay unticked.
  if (selection.none()) {
    prompter_.inform(toQt(kind.title), toQt(checkList(kind, "").message));
    selection = defaultSelection(kind);
  }
  state_.main.list(ListId::ElementTypes) = compactList(kind, selection);
  return true;
}

void ElementDialog::clearFields() {
  for (auto& [type, box] : types_) box->setChecked(false);
}

}  // namespace vornel::frontend
