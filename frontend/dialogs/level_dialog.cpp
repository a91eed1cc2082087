/*
 * Shows levels 1 to 63 as checkable buttons in a nine-column grid and keeps them in step with the
 * main state's level list. An event filter on each button replaces click toggling with
 * press-and-drag painting, carrying dragging_ and dragState_ from press through move to release.
 * apply collects the pressed levels and turns an empty choice into all levels. It then asks about
 * each stored output or flag level that clashes with the input list, and removes that level from
 * the input when the user agrees.
 */
#include "frontend/dialogs/level_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/compose/composer.h"
#include "frontend/compose/selection_list.h"
#include "frontend/window/field_guard.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

LevelDialog::LevelDialog(FrontState& state, Prompter& prompter, QWidget* parent)
    : OptionDialog(QStringLiteral("LevelFrm"), QStringLiteral("Levels"), state, prompter, parent) {
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  // Level n sits at row (n-1)/9 and column (n-1)%9, so the 63 levels fill exactly seven rows.
  // buttons_ is indexed by level-1, the same index levelButton uses.
  for (int level = 1; level <= 63; ++level) {
    auto* button = new QPushButton(QString::number(level));
    button->setObjectName(QStringLiteral("Level%1Cmd").arg(level));
    button->setCheckable(true);
    button->setFixedSize(34, 26);
    button->setStyleSheet(QStringLiteral("QPushButton:checked { background: #2f6fbf; color: white; }"));
    // Installing the filter here means each press on a level reaches eventFilter before the button
    // handles it.
    button->installEventFilter(this);
    grid->addWidget(button, (level - 1) / 9, (level - 1) % 9);
    buttons_[static_cast<std::size_t>(level - 1)] = button;
  }
  body()->addLayout(grid);
  auto* row = new QHBoxLayout;
  auto* all = new QPushButton(QStringLiteral("Select All"));
  all->setObjectName(QStringLiteral("SelectAllCmd"));
  auto* none = new QPushButton(QStringLiteral("Clear"));
  none->setObjectName(QStringLiteral("ClearLevelsCmd"));
  row->addWidget(all);
  row->addWidget(none);
  row->addStretch(1);
  body()->addLayout(row);
  // The picker's own "Clear" empties the levels; the frame's would be a twin.
  if (auto* frameClear = findChild<QPushButton*>(QStringLiteral("ClearCmd"))) frameClear->hide();
  connect(all, &QPushButton::clicked, this, [this] { selectAll(true); });
  connect(none, &QPushButton::clicked, this, [this] { selectAll(false); });
  loadFromState();
}

void LevelDialog::selectAll(bool on) {
  for (QPushButton* button : buttons_) button->setChecked(on);
}

// Hit-tests in each button's own coordinates. The first match wins, and a point between buttons
// gives null.
QPushButton* LevelDialog::buttonAt(const QPoint& globalPos) const {
  for (QPushButton* button : buttons_) {
    if (button->rect().contains(button->mapFromGlobal(globalPos))) return button;
  }
  return nullptr;
}

// The buttons do their own toggling on a click; the filter takes over the
// press so that a drag paints the same state across the buttons passed over.
bool LevelDialog::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QPushButton*>(watched);
  if (button == nullptr) return OptionDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Other mouse buttons fall through to the default handling.
      if (mouse->button() != Qt::LeftButton) break;
      dragging_ = true;
      // A double click is handled like a press, so the second click toggles the button again
      // instead of being passed on.
      dragState_ = !button->isChecked();
      button->setChecked(dragState_);
      // Consuming the press keeps QPushButton from toggling the button a second time by itself.
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) break;
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The target is found from the global position, not from watched, so buttons the pointer
      // passes over are reached.
      if (QPushButton* over = buttonAt(mouse->globalPosition().toPoint())) over->setChecked(dragState_);
      return true;
    }
    case QEvent::MouseButtonRelease:
      // A release that does not follow a press handled here is passed on unchanged.
      if (!dragging_) break;
      dragging_ = false;
      return true;
    default:
      break;
  }
  return OptionDialog::eventFilter(watched, event);
}

void LevelDialog::loadFromState() {
  const ListKind& kind = listKind(ListId::Levels);
  const ListCheck check = checkList(kind, state_.main.list(ListId::Levels));
  // A list that fails the check loads the default, rather than leaving the buttons as they were.
  const Selection selection = check.ok() ? check.selection : defaultSelection(kind);
  for (int level = 1; level <= 63; ++level) {
    levelButton(level)->setChecked(selection.test(static_cast<std::size_t>(level)));
  }
}

bool LevelDialog::apply() {
  const ListKind& kind = listKind(ListId::Levels);
  Selection selection;
  for (int level = 1; level <= 63; ++level) {
    if (levelButton(level)->isChecked()) selection.set(static_cast<std::size_t>(level));
  }
  // An empty choice is not refused: every button is pressed and the default list is used.
  if (selection.none()) {
    prompter_.inform(toQt(kind.title),
                     QStringLiteral("Vornel requires at least one input level.  The default are levels: 1-63."
                                    "  All levels will be selected now."));
    selectAll(true);
    selection = defaultSelection(kind);
  }
  std::string list = compactList(kind, selection);
  // The stored output level and the flag levels must not be input levels.
  for (const CheckedLevel& checked : levelsToCheck(state_)) {
    const auto question = dialogLevelConflict(checked.kind, checked.level, list);
    if (!question) continue;
    // Declining stops apply without storing the list. Buttons already unchecked for earlier
    // clashes stay unchecked.
    if (!prompter_.askYesNo(toQt(question->title), toQt(question->text))) return false;
    const int level = levelNumber(checked.level);
    // With only one level selected, removing it would leave no input, so apply is refused instead.
    if (selection.count() == 1) {
      prompter_.inform(toQt(kind.title), QStringLiteral("No input levels are left.  Please enter the levels again."));
      return false;
    }
    selection.reset(static_cast<std::size_t>(level));
    levelButton(level)->setChecked(false);
    list = compactList(kind, selection);
  }
  // Reached only after every clash has been settled.
  state_.main.list(ListId::Levels) = list;
  return true;
}

void LevelDialog::clearFields() { selectAll(false); }

}  // namespace vornel::frontend
