/*
 * Converts text between Qt and standard strings as UTF-8, and attaches a check to a line edit so
 * that, when editing finishes, a non-empty message is shown and the field is cleared and
 * refocused.
 */
#include "frontend/window/field_guard.h"

#include <QLineEdit>
#include <QTimer>

#include "frontend/window/prompter.h"

namespace vornel::frontend {

std::string toStd(const QString& text) { return text.toStdString(); }

QString toQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void guardField(QLineEdit* field, Prompter& prompter, const QString& title, FieldCheck check) {
  // The prompter is captured by reference and must outlive the field.
  QObject::connect(field, &QLineEdit::editingFinished, field, [field, &prompter, title, check = std::move(check)] {
    const std::string message = check(toStd(field->text()));
    if (message.empty()) return;
    prompter.inform(title, toQt(message));
    field->clear();
    field->setFocus();
  });
}

}  // namespace vornel::frontend
