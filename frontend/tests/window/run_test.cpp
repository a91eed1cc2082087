// Running the driver from the window. The driver here is the stand-in script
// in standin/, put first on PATH, which only prints and exits as told.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/tests/window/scripted_prompter.h"
#include "frontend/window/main_window.h"

using namespace vornel::frontend;

// Each test gets a fresh window tied to prompter_, with the design file already typed in. The
// whole case runs inside dir_ as the working directory, so files the window writes by a relative
// name, such as VN_CMD.LOG, land there.
class RunTest : public QObject {
  Q_OBJECT

 private:
  ScriptedPrompter prompter_;
  std::unique_ptr<MainWindow> window_;
  QTemporaryDir dir_;
  QString designFile_;
  QString startDir_;

  QString runWith(const QByteArray& behaviour) {
    qputenv("VORNELF_STANDIN", behaviour);
    // The spy is made before runVornel so that a signal emitted during the call is still caught.
    QSignalSpy finished(window_.get(), &MainWindow::runFinished);
    window_->runVornel();
    // When the signal has already arrived, isEmpty skips the wait. After 20 seconds with no
    // signal, "<no end>" is returned, so the comparison fails instead of reading an empty spy.
    if (finished.isEmpty() && !finished.wait(20000)) return QStringLiteral("<no end>");
    return finished.front().front().toString();
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    startDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    designFile_ = dir_.filePath(QStringLiteral("roads.dgn"));
    QFile file(designFile_);
    // Opening for writing creates the file empty; only its existence is needed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray standin = QByteArrayLiteral(VORNEL_SOURCE_DIR "/frontend/tests/window/standin");
    qputenv("PATH", standin + ':' + qgetenv("PATH"));
  }
  // Returns to the starting directory so that dir_ is not the current directory when it is
  // removed.
  void cleanupTestCase() { QDir::setCurrent(startDir_); }
  void init() {
    // A fresh prompter drops the messages and unused answers of the previous test. The window
    // holds a pointer to prompter_, which is declared before window_ and so outlives it.
    prompter_ = ScriptedPrompter{};
    window_ = std::make_unique<MainWindow>(&prompter_);
    window_->findChild<QLineEdit*>(QStringLiteral("InputTxt"))->setText(designFile_);
  }
  void cleanup() { window_.reset(); }

  void exitStatuses_data() {
    QTest::addColumn<QByteArray>("behaviour");
    QTest::addColumn<QString>("shown");
    QTest::newRow("success") << QByteArray("0") << "Process Completed Successfully";
    QTest::newRow("improper option") << QByteArray("3") << "Abnormal Exit, Exit Code: 3";
    QTest::newRow("write failure") << QByteArray("199") << "Abnormal Exit, Exit Code: 199";
    QTest::newRow("minus one") << QByteArray("-1") << "Abnormal Exit, Exit Code: 255";
    QTest::newRow("interrupted") << QByteArray("interrupt") << "Shell was Interupted";
  }
  void exitStatuses() {
    QFETCH(QByteArray, behaviour);
    QFETCH(QString, shown);
    QCOMPARE(runWith(behaviour), shown);
    // Every result is also shown through the prompter under the "Run VORNEL" title, with the same
    // text as the signal.
    QCOMPARE(prompter_.lastTitle(), QStringLiteral("Run VORNEL"));
    QCOMPARE(prompter_.lastText(), shown);
    // perl takes "-S vornel.pl" itself; the driver sees the options.
    const QString output = window_->findChild<QPlainTextEdit*>(QStringLiteral("RunOutputTxt"))->toPlainText();
    // On failure, the whole run output is printed.
    QVERIFY2(output.contains(QStringLiteral("stand-in driver: -F ") + designFile_), qPrintable(output));
  }

  void stopInterruptsTheRun() {
    qputenv("VORNELF_STANDIN", "wait");
    QSignalSpy finished(window_.get(), &MainWindow::runFinished);
    window_->runVornel();
    QVERIFY(window_->isRunning());
    auto* output = window_->findChild<QPlainTextEdit*>(QStringLiteral("RunOutputTxt"));
    QTRY_VERIFY_WITH_TIMEOUT(output->toPlainText().contains(QStringLiteral("stand-in driver")), 10000);
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("RunStatusLbl"))->text().startsWith(QStringLiteral("Running")));
    window_->runVornel();  // a second run does not start while one runs
    window_->stopRun();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.front().front().toString(), QStringLiteral("Shell was Interupted"));
    QVERIFY(!window_->isRunning());
  }

  // The driver may take long to put the files back after the interrupt;
  // the window waits for it and says what it did.
  void stopWaitsForTheRestore() {
    // With "restore", the interrupted message gets a second line saying the files were put back.
    qputenv("VORNELF_STANDIN", "restore");
    QSignalSpy finished(window_.get(), &MainWindow::runFinished);
    window_->runVornel();
    auto* output = window_->findChild<QPlainTextEdit*>(QStringLiteral("RunOutputTxt"));
    QTRY_VERIFY_WITH_TIMEOUT(output->toPlainText().contains(QStringLiteral("stand-in driver")), 10000);
    window_->stopRun();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.front().front().toString(),
             QStringLiteral("Shell was Interupted\nThe design file and its database are as they were "
                            "before the run."));
  }

  void undoLastRun_data() {
    QTest::addColumn<QByteArray>("behaviour");
    QTest::addColumn<QString>("shown");
    QTest::newRow("undone") << QByteArray("undone")
                            << "The last run was undone: the design file and its database are as they "
                               "were before it.";
    QTest::newRow("refused") << QByteArray("refused")
                             << "The last run was not undone: roads.dgn has changed since the last run ended";
  }
  void undoLastRun() {
    QFETCH(QByteArray, behaviour);
    QFETCH(QString, shown);
    qputenv("VORNELF_STANDIN", behaviour);
    // Undo is offered only for a design file, so the design-file option is chosen. The single true
    // answer confirms the window's question.
    window_->findChild<QRadioButton*>(QStringLiteral("DgnOpt"))->setChecked(true);
    QSignalSpy finished(window_.get(), &MainWindow::runFinished);
    prompter_.answers = {true};
    window_->undoLastRun();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.front().front().toString(), shown);
    QCOMPARE(prompter_.lastTitle(), QStringLiteral("Undo last run"));
    const QString output = window_->findChild<QPlainTextEdit*>(QStringLiteral("RunOutputTxt"))->toPlainText();
    // The driver must see --undo ahead of -F and the file.
    QVERIFY2(output.contains(QStringLiteral("stand-in driver: --undo -F ") + designFile_), qPrintable(output));
  }

  // First the question is declined, so nothing runs. Then, with the element-list option chosen,
  // the window refuses and says a design file is needed, again without starting a run.
  void undoAsksFirstAndNeedsADesignFile() {
    qputenv("VORNELF_STANDIN", "undone");
    window_->findChild<QRadioButton*>(QStringLiteral("DgnOpt"))->setChecked(true);
    prompter_.answers = {false};
    window_->undoLastRun();
    QVERIFY(!window_->isRunning());
    window_->findChild<QRadioButton*>(QStringLiteral("UlfOpt"))->setChecked(true);
    window_->undoLastRun();
    QVERIFY(!window_->isRunning());
    QCOMPARE(prompter_.lastTitle(), QStringLiteral("Undo last run"));
    QVERIFY(prompter_.lastText().contains(QStringLiteral("design file")));
  }

  // While a run is going, closing asks first. A no keeps the window open and the run alive; a yes
  // closes it and the run ends as interrupted.
  void closingWhileRunningAsks() {
    qputenv("VORNELF_STANDIN", "wait");
    QSignalSpy finished(window_.get(), &MainWindow::runFinished);
    window_->show();
    window_->runVornel();
    QVERIFY(window_->isRunning());
    prompter_.answers = {false};
    QVERIFY(!window_->close());
    QVERIFY(window_->isRunning());
    prompter_.answers = {true};
    QVERIFY(window_->close());
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.front().front().toString(), QStringLiteral("Shell was Interupted"));
  }

  void commandLog() {
    // Removed first because runs add to the file. The two runs here are expected to leave six
    // non-empty lines.
    QFile::remove(QStringLiteral("VN_CMD.LOG"));
    window_->findChild<QCheckBox*>(QStringLiteral("LogChck"))->setChecked(true);
    QCOMPARE(runWith("0"), QStringLiteral("Process Completed Successfully"));
    // Ticking the box first brings a notice naming the log file.
    QCOMPARE(prompter_.shown.front().text, QStringLiteral("command line will be saved to VN_CMD.LOG"));
    QCOMPARE(runWith("0"), QStringLiteral("Process Completed Successfully"));
    QFile log(QStringLiteral("VN_CMD.LOG"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[2], QStringLiteral("perl -S vornel.pl -F ") + designFile_);
    QCOMPARE(lines[5], lines[2]);
  }

  // A design file that does not exist stops the window while it builds the command, so nothing
  // starts and the reason is reported.
  void nothingRunsWhenComposingStops() {
    window_->findChild<QLineEdit*>(QStringLiteral("InputTxt"))->setText(dir_.filePath(QStringLiteral("none.dgn")));
    window_->runVornel();
    QVERIFY(!window_->isRunning());
    QCOMPARE(prompter_.lastText(), QStringLiteral("The File Does Not Exist"));
  }
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
