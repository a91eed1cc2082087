#pragma once
// One run of the driver as a child process. The window stays responsive: the
// run reports its output as it arrives and its outcome when it ends, and can
// be stopped with the console interrupt. The driver then stops its tools and
// puts the design file back, which takes as long as it takes: the run is
// not killed after a fixed time.
#include <QObject>
#include <QProcess>
#include <QStringList>

#include "frontend/compose/run_outcome.h"

namespace vornel::frontend {

class DriverRun : public QObject {
  Q_OBJECT
 public:
  explicit DriverRun(QObject* parent = nullptr);
  ~DriverRun() override;

  bool isRunning() const;
  void start(const QString& program, const QStringList& arguments);
  // Interrupts the driver, which stops the tools it started.
  void stop();
  // Everything the driver printed in this run.
  const QString& printed() const { return output_; }

 Q_SIGNALS:
  void output(const QString& text);
  void finished(const vornel::frontend::RunOutcome& outcome);
  void failedToStart(const QString& reason);

 private:
  void signalGroup(int signal);

  QProcess process_;
  QString output_;
};

}  // namespace vornel::frontend
