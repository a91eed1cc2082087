/*
 * Builds the frame every option dialog shares and routes its three buttons. Apply runs the
 * subclass's apply and closes only when it succeeds. Cancel clears the subclass's slots and
 * closes. Clear empties the fields and stays open. Every button emits stateChanged so the main
 * window shows the shared state again, and closing also emits editingEnded. settleLevelConflict
 * lets subclasses resolve, through the prompter, a level that clashes with the input level list.
 */
#include "frontend/window/option_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/compose/composer.h"
#include "frontend/window/field_guard.h"
#include "frontend/window/prompter.h"

namespace vornel::frontend {

OptionDialog::OptionDialog(const QString& formName, const QString& title, FrontState& state, Prompter& prompter,
                           QWidget* parent)
    : QDialog(parent), state_(state), prompter_(prompter) {
  setObjectName(formName);
  setWindowTitle(title);
  // Application modality blocks the main window and every other window while the dialog is open.
  setWindowModality(Qt::ApplicationModal);
  auto* outer = new QVBoxLayout(this);
  body_ = new QVBoxLayout;
  outer->addLayout(body_);
  outer->addStretch(1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* applyButton = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
  QPushButton* clearButton = buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::ResetRole);
  QPushButton* cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  applyButton->setObjectName(QStringLiteral("ApplyCmd"));
  clearButton->setObjectName(QStringLiteral("ClearCmd"));
  cancelButton->setObjectName(QStringLiteral("CancelCmd"));
  applyButton->setDefault(true);
  outer->addWidget(buttons);
  connect(applyButton, &QPushButton::clicked, this, &OptionDialog::applyAndClose);
  connect(cancelButton, &QPushButton::clicked, this, &OptionDialog::cancelAndClose);
  connect(clearButton, &QPushButton::clicked, this, [this] {
    clearFields();
    Q_EMIT stateChanged();
  });
}

void OptionDialog::applyAndClose() {
  const bool done = apply();
  // stateChanged goes out before the result is checked, so a failed apply still refreshes the main
  // window while the dialog stays open.
  Q_EMIT stateChanged();
  if (!done) return;
  hide();
  Q_EMIT editingEnded();
}

void OptionDialog::cancelAndClose() {
  clearSlots();
  Q_EMIT stateChanged();
  hide();
  Q_EMIT editingEnded();
}

bool OptionDialog::settleLevelConflict(DialogLevel kind, const QString& level) {
  std::string& levels = state_.main.list(ListId::Levels);
  const auto question = dialogLevelConflict(kind, toStd(level), levels);
  // No question means no clash, and the caller may go on.
  if (!question) return true;
  if (!prompter_.askYesNo(toQt(question->title), toQt(question->text))) return false;
  // Yes removes the clashing level's number from the input level list, and the list is replaced
  // only when something remains.
  const std::string rest = levelListWithout(levels, levelNumber(toStd(level)));
  if (rest.empty()) {
    // An empty level list would hand "-ll" no value.
    prompter_.inform(toQt(listKind(ListId::Levels).title),
                     QStringLiteral("No input levels are left.  Please enter the levels again."));
    return false;
  }
  levels = rest;
  Q_EMIT stateChanged();
  return true;
}

}  // namespace vornel::frontend
