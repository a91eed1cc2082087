#include "frontend/window/driver_run.h"

#include <sys/types.h>
#include <unistd.h>
#include <csignal>

namespace vornel::frontend {

namespace {

// How long closing the window waits for an interrupted driver to put the
// files back before it kills it; a killed driver's run is put back by the
// next start.
constexpr int kClosingWaitMs = 60000;

}  // namespace

DriverRun::DriverRun(QObject* parent) : QObject(parent) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  // The driver leads a process group of its own, so that stopping it
  // reaches it (and its helpers) and nothing else; it stops its tools.
  process_.setChildProcessModifier([] { ::setpgid(0, 0); });
  connect(&process_, &QProcess::readyRead, this, [this] {
    const QString text = QString::fromLocal8Bit(process_.readAll());
    output_ += text;
    Q_EMIT output(text);
  });
  connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    const QByteArray rest = process_.readAll();
    if (!rest.isEmpty()) {
      output_ += QString::fromLocal8Bit(rest);
      Q_EMIT output(QString::fromLocal8Bit(rest));
    }
    RunOutcome outcome;
    outcome.killedBySignal = status == QProcess::CrashExit;
    // On a crash the process reports the signal that ended it as its code.
    if (outcome.killedBySignal) {
      outcome.signal = code;
    } else {
      outcome.exitCode = code;
    }
    readDriverNotes(outcome, output_.toStdString());
    Q_EMIT finished(outcome);
  });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) Q_EMIT failedToStart(process_.errorString());
  });
}

DriverRun::~DriverRun() {
  if (!isRunning()) return;
  signalGroup(SIGINT);
  if (!process_.waitForFinished(kClosingWaitMs)) {
    signalGroup(SIGKILL);
    process_.waitForFinished(2000);
  }
}

bool DriverRun::isRunning() const { return process_.state() != QProcess::NotRunning; }

void DriverRun::start(const QString& program, const QStringList& arguments) {
  output_.clear();
  process_.start(program, arguments);
}

void DriverRun::stop() {
  if (isRunning()) signalGroup(SIGINT);
}

void DriverRun::signalGroup(int signal) {
  const qint64 pid = process_.processId();
  if (pid <= 0) return;
  // Right after the start the child may not lead its group yet.
  if (::kill(-static_cast<pid_t>(pid), signal) != 0) ::kill(static_cast<pid_t>(pid), signal);
}

}  // namespace vornel::frontend
