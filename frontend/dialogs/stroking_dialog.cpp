/*
 * Lets the user choose which of arcs, B-splines and curves are stroked, each with a tolerance
 * field that is shown only while its box is ticked. Each Kind row bundles its widgets with a
 * caption, a command slot, the option text and an element type number. Ticking a box also adds
 * that element type to the main window's element-type list and emits stateChanged. apply writes
 * the slot of every ticked kind and clears the slot of every other.
 */
#include "frontend/dialogs/stroking_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "frontend/compose/field_checks.h"
#include "frontend/compose/selection_list.h"
#include "frontend/compose/slot_numbers.h"
#include "frontend/dialogs/form_fields.h"
#include "frontend/window/field_guard.h"

namespace vornel::frontend {

StrokingDialog::StrokingDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("StrokingFrm"), QStringLiteral("Stroking Options"), state, prompter, parent) {
  kinds_ = {{
      {namedCheck("ArcsChck", QStringLiteral("Stroke arcs")), namedField("ArcsTolTxt", 90), "Stroke arcs",
       slot::kStrokeArcs, "-sa", 16},
      {namedCheck("BsplinesChck", QStringLiteral("Stroke bsplines")), namedField("BsplinesTolTxt", 90),
       "Stroke bsplines", slot::kStrokeBsplines, "-sb", 27},
      {namedCheck("CurvesChck", QStringLiteral("Stroke curves")), namedField("CurvesTolTxt", 90), "Stroke curves",
       slot::kStrokeCurves, "-sc", 11},
  }};
  auto* form = new QFormLayout;
  for (Kind& kind : kinds_) {
    form->addRow(kind.box, kind.tolerance);
    // Tolerance fields start hidden because every box starts unticked.
    kind.tolerance->setVisible(false);
    // The lambda holds a reference into kinds_, a fixed-size member array, so it stays bound to
    // the same row for as long as the dialog exists.
    connect(kind.box, &QCheckBox::toggled, this, [this, &kind](bool on) { toggled(kind, on); });
    guardField(kind.tolerance, prompter, windowTitle(),
               [](std::string_view text) { return checkDecimalField(text, DecimalField::Tolerance); });
  }
  body()->addLayout(form);
}

void StrokingDialog::toggled(Kind& kind, bool on) {
  kind.tolerance->setVisible(on);
  // While ticked, the caption grows to, for example, "Stroke arcs tolerance:", and it returns to
  // "Stroke arcs" when unticked.
  kind.box->setText(QString::fromUtf8(kind.caption) + (on ? QStringLiteral(" tolerance:") : QString()));
  if (!on) {
    // Unticking empties the tolerance but does not remove the element type that ticking added.
    kind.tolerance->clear();
    return;
  }
  kind.tolerance->setFocus();
  // Stroking a kind of element needs that kind among the input element types.
  const ListKind& types = listKind(ListId::ElementTypes);
  std::string& list = state_.main.list(ListId::ElementTypes);
  ListCheck check = checkList(types, list);
  // If the current list text fails its check, the default selection is used as the base, so the
  // new type is added to a valid set rather than to unparsed text.
  Selection selection = check.ok() ? check.selection : defaultSelection(types);
  selection.set(static_cast<std::size_t>(kind.elementType));
  // The list text is rewritten in compact form, so the user's own spelling of the list is replaced
  // even when the type was already present.
  list = compactList(types, selection);
  Q_EMIT stateChanged();
}

bool StrokingDialog::apply() {
  for (const Kind& kind : kinds_) {
    if (kind.box->isChecked()) {
      // A ticked box with an empty tolerance still sets the slot, with an empty value.
      state_.slots.set(kind.slot, kind.option, toStd(kind.tolerance->text()));
    } else {
      state_.slots.clear(kind.slot);
    }
  }
  return true;
}

void StrokingDialog::clearSlots() {
  for (const Kind& kind : kinds_) state_.slots.clear(kind.slot);
}

void StrokingDialog::clearFields() {
  for (const Kind& kind : kinds_) kind.box->setChecked(false);
  clearSlots();
}

}  // namespace vornel::frontend
