/*
 * Shows input styles, weights, colors and classes as four multi-select lists and copies selections
 * between these lists and the main window's list texts. The first three lists start with an extra
 * "low - high" row that stands for the whole range; the classes list has no such row.
 * loadFromState parses each text into a selection, falls back to the default when the text is
 * invalid, and marks rows. apply turns the rows back into compact text. clearSlots does nothing
 * because this dialog edits lists, not command slots.
 */
#include "frontend/dialogs/symbology_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "frontend/window/field_guard.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

namespace {

// The "all" item's row, when the list has one, comes first.
int rowOf(bool hasAllItem, int value) { return hasAllItem ? value + 1 : value; }

}  // namespace

SymbologyDialog::SymbologyDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("InsymFrm"), QStringLiteral("Input Symbology"), state, prompter, parent) {
  const std::array<std::tuple<ListId, const char*, const char*, bool>, 4> specs{{
      {ListId::Styles, "StyleLst", "styles", true},
      {ListId::Weights, "WeightLst", "weights", true},
      {ListId::Colors, "ColorLst", "colors", true},
      {ListId::Classes, "ClassLst", "classes", false},
  }};
  auto* row = new QHBoxLayout;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const auto& [id, name, caption, hasAll] = specs[i];
    const ListKind& kind = listKind(id);
    auto* list = new QListWidget;
    list->setObjectName(QString::fromUtf8(name));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    // With low 0 and high 7 this row reads "0 - 7".
    if (hasAll) list->addItem(QStringLiteral("%1 - %2").arg(kind.low).arg(kind.high));
    for (int n = kind.low; n <= kind.high; ++n) list->addItem(QString::number(n));
    list->setFixedWidth(90);
    list->setMinimumHeight(200);
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QString::fromUtf8(caption)));
    column->addWidget(list);
    row->addLayout(column);
    // columns_ keeps the same order as specs, and list() searches it by id, returning null for an
    // id not among the four.
    columns_[i] = {id, list, hasAll};
  }
  body()->addLayout(row);
  // Selections are filled once here at construction. Later syncing relies on loadFromState being
  // called again.
  loadFromState();
}

QListWidget* SymbologyDialog::list(ListId id) const {
  for (const Column& column : columns_) {
    if (column.id == id) return column.list;
  }
  return nullptr;
}

void SymbologyDialog::loadFromState() {
  for (const Column& column : columns_) {
    const ListKind& kind = listKind(column.id);
    const ListCheck check = checkList(kind, state_.main.list(column.id));
    const Selection selection = check.ok() ? check.selection : defaultSelection(kind);
    // Clearing first keeps rows from an earlier load from staying selected.
    column.list->clearSelection();
    bool all = column.hasAllItem;
    // The all row is chosen only when the list has one and every value from low to high is
    // selected. In that case it alone is marked, not the single rows.
    for (int n = kind.low; n <= kind.high; ++n) all = all && selection.test(static_cast<std::size_t>(n));
    if (all) {
      column.list->item(0)->setSelected(true);
      continue;
    }
    for (int n = kind.low; n <= kind.high; ++n) {
      if (selection.test(static_cast<std::size_t>(n))) {
        column.list->item(rowOf(column.hasAllItem, n))->setSelected(true);
      }
    }
  }
}

bool SymbologyDialog::apply() {
  for (const Column& column : columns_) {
    const ListKind& kind = listKind(column.id);
    std::string& text = state_.main.list(column.id);
    // A selected all row wins over any single rows also selected, and writes the kind's default
    // text rather than a range.
    if (column.hasAllItem && column.list->item(0)->isSelected()) {
      text = std::string(kind.defaultText);
      continue;
    }
    Selection selection;
    for (int n = kind.low; n <= kind.high; ++n) {
      if (column.list->item(rowOf(column.hasAllItem, n))->isSelected()) {
        selection.set(static_cast<std::size_t>(n));
      }
    }
    // An empty selection is never stored. The user is told, and the default text is written
    // instead.
    if (selection.none()) {
      prompter_.inform(toQt(kind.title),
                       QStringLiteral("Vornel requires at least one input %1.  The default are %2: %3.")
                           .arg(toQt(kind.singular), toQt(kind.plural), toQt(kind.defaultText)));
      text = std::string(kind.defaultText);
      continue;
    }
    text = compactList(kind, selection);
  }
  return true;
}

void SymbologyDialog::clearFields() {
  // Only the widgets are cleared. The main window's texts change only when apply runs, which would
  // then report an empty selection and write the default.
  for (const Column& column : columns_) column.list->clearSelection();
}

}  // namespace vornel::frontend
