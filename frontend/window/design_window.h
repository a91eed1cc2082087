#pragma once
// The window that shows a design file's drawing: after a run the result,
// with a toggle to the file as it was before the run and to what changed,
// and a line that says what is shown.
#include <QString>
#include <QWidget>

class QLabel;
class QRadioButton;

namespace vornel::frontend {

class DesignView;

class DesignWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DesignWindow(QWidget* parent = nullptr);

  // The run's result `after` and, unless empty, the copy taken before it.
  // False (and the reason shown) when `after` cannot be drawn.
  bool showRun(const QString& before, const QString& after);
  DesignView* view() const { return view_; }
  QString summary() const;

 private:
  void modeChosen();

  DesignView* view_;
  QRadioButton* afterOpt_;
  QRadioButton* beforeOpt_;
  QRadioButton* changesOpt_;
  QLabel* summary_;
};

}  // namespace vornel::frontend
