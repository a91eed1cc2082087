// The whole chain started from the window: the real driver, extractor,
// sorter, joiner and design host on the bundled contour example.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/tests/window/scripted_prompter.h"
#include "frontend/window/design_view.h"
#include "frontend/window/design_window.h"
#include "frontend/window/main_window.h"
#include "frontend/window/option_dialog.h"

using namespace vornel::frontend;

// Runs the real tool chain from the window inside a temporary working directory. initTestCase
// builds the example design file and database once. Each slot then drives MainWindow through its
// widgets and waits on runFinished, whose first argument is the outcome text.
class ChainTest : public QObject {
  Q_OBJECT

 private:
  // Working directory for every file the tests make; it is removed together with the test object.
  QTemporaryDir dir_;

  // Reads a whole file for byte comparisons. A file that cannot be opened gives an empty array,
  // which differs from any real file's bytes.
  static QByteArray readAll(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The directory current before the test case, put back in cleanupTestCase.
  QString startDir_;

  // Runs a built tool's make subcommand on an example description to write target into the current
  // directory. It counts as success only when the process finishes within a minute, exits normally
  // and returns 0.
  static bool make(const char* tool, const char* source, const QString& target) {
    QProcess process;
    process.start(QStringLiteral(VORNEL_BIN_DIR "/") + QString::fromUtf8(tool),
                  {QStringLiteral("make"),
                   QStringLiteral(VORNEL_SOURCE_DIR "/examples/chain/") + QString::fromUtf8(source), target});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    startDir_ = QDir::currentPath();
    // The window and the tools are given bare file names, so the temporary directory must be
    // current before anything is made.
    QVERIFY(QDir::setCurrent(dir_.path()));
    QVERIFY(make("dgntool", "contours.txt", QStringLiteral("contours.dgn")));
    QVERIFY(make("dgndb", "contours_db.txt", QStringLiteral("contours.db")));
    // The built tools go ahead of the rest of PATH, where the driver started from the window finds
    // them; perl -S also searches PATH for vornel.pl.
    qputenv("PATH", QByteArrayLiteral(VORNEL_BIN_DIR) + ':' + qgetenv("PATH"));
  }
  void cleanupTestCase() { QDir::setCurrent(startDir_); }

  void runFromTheWindowCompletes() {
    ScriptedPrompter prompter;
    MainWindow window(&prompter);
    window.findChild<QLineEdit*>(QStringLiteral("InputTxt"))->setText(QStringLiteral("contours.dgn"));
    auto* levels = window.findChild<QLineEdit*>(QStringLiteral("LvlTxt"));
    levels->setText(QStringLiteral("10,11"));
    // setText alone does not run the list check; emitting editingFinished does, as leaving the box
    // would.
    Q_EMIT levels->editingFinished();

    OptionDialog* diagnostics = window.dialog(QStringLiteral("DiagFrm"));
    diagnostics->findChild<QCheckBox*>(QStringLiteral("DangleChck"))->setChecked(true);
    diagnostics->findChild<QLineEdit*>(QStringLiteral("DangleLevelTxt"))->setText(QStringLiteral("12"));
    diagnostics->findChild<QLineEdit*>(QStringLiteral("DiameterTxt"))->setText(QStringLiteral("2"));
    // apply writes the dialog's choices into the command and is false when a field is refused.
    QVERIFY(diagnostics->apply());
    OptionDialog* manipulation = window.dialog(QStringLiteral("ManipFrm"));
    manipulation->findChild<QCheckBox*>(QStringLiteral("WeedChck"))->setChecked(true);
    manipulation->findChild<QLineEdit*>(QStringLiteral("DistTolTxt"))->setText(QStringLiteral("0.5"));
    manipulation->findChild<QLineEdit*>(QStringLiteral("LenTolTxt"))->setText(QStringLiteral("0"));
    manipulation->findChild<QLineEdit*>(QStringLiteral("AngTolTxt"))->setText(QStringLiteral("0"));
    QVERIFY(manipulation->apply());

    // The composed line puts -ll with the levels, -W with the three tolerances, and -D with the
    // dangle level and diameter in that order.
    QCOMPARE(QString::fromStdString(window.composeCommandLine().commandLine),
             QStringLiteral("perl -S vornel.pl -F contours.dgn -ll 10,11 -W 0.5,0,0 -D 12,2"));
    QSignalSpy finished(&window, &MainWindow::runFinished);
    window.runVornel();
    // Waits up to two minutes for the real chain to finish.
    QVERIFY(finished.wait(120000));
    const QString output = window.findChild<QPlainTextEdit*>(QStringLiteral("RunOutputTxt"))->toPlainText();
    // On failure the message carries both the outcome text and the run's output.
    QVERIFY2(finished.front().front().toString() == QStringLiteral("Process Completed Successfully"),
             qPrintable(finished.front().front().toString() + QStringLiteral("\n") + output));
    QVERIFY2(output.contains(QStringLiteral("60 elements identified")), qPrintable(output));
  }

  // Undo from the Run menu after a completed run gives the file back.
  void undoFromTheWindowGivesTheFileBack() {
    // A fresh file, so the changes made by the earlier slot's run play no part here.
    QVERIFY(make("dgntool", "contours.txt", QStringLiteral("undo.dgn")));
    const QByteArray before = readAll(QStringLiteral("undo.dgn"));
    ScriptedPrompter prompter;
    MainWindow window(&prompter);
    window.findChild<QLineEdit*>(QStringLiteral("InputTxt"))->setText(QStringLiteral("undo.dgn"));
    window.findChild<QRadioButton*>(QStringLiteral("DgnOpt"))->setChecked(true);
    QSignalSpy finished(&window, &MainWindow::runFinished);
    window.runVornel();
    QVERIFY(finished.wait(120000));
    QCOMPARE(finished.takeFirst().front().toString(), QStringLiteral("Process Completed Successfully"));
    // The run must change the file, or the later equality would show nothing about undo.
    QVERIFY(readAll(QStringLiteral("undo.dgn")) != before);
    // The drawing compares the result with the copy the window took.
    DesignWindow* drawing = window.designWindow();
    QVERIFY(drawing->isVisible());
    QCOMPARE(drawing->summary(), QStringLiteral("undo.dgn: 60 pieces joined into 6 new chains, 0 flags (highlighted)"));

    // The scripted prompter answers yes to the question undoLastRun asks before undoing.
    prompter.answers = {true};
    window.undoLastRun();
    // takeFirst above emptied the spy, so this wait catches the undo's own signal.
    QVERIFY(finished.wait(120000));
    QCOMPARE(finished.takeFirst().front().toString(),
             QStringLiteral("The last run was undone: the design file and its database are as they were "
                            "before it."));
    QVERIFY(readAll(QStringLiteral("undo.dgn")) == before);
    // Nothing changed any more: the drawing shows the file alone.
    QCOMPARE(drawing->summary(), QStringLiteral("undo.dgn"));
    // Once undone, no before copy remains, so the view has nothing to compare against.
    QVERIFY(!drawing->view()->hasBefore());
  }

  // Stop during a run on a large file: the driver stops its tools and puts
  // the file back, and the window says so.
  void stopFromTheWindowPutsTheFileBack() {
    // A generated large file makes the run last long enough to be stopped; the test is skipped
    // where the generator is not built.
    const QString pieces = QStringLiteral(VORNEL_BIN_DIR "/bench_pieces");
    if (!QFile::exists(pieces)) QSKIP("bench_pieces is not built here");
    QProcess make;
    make.start(pieces, {QStringLiteral("400000"), QStringLiteral("pieces.dgn")});
    QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);
    const QByteArray before = readAll(QStringLiteral("pieces.dgn"));

    ScriptedPrompter prompter;
    MainWindow window(&prompter);
    window.findChild<QLineEdit*>(QStringLiteral("InputTxt"))->setText(QStringLiteral("pieces.dgn"));
    auto* levels = window.findChild<QLineEdit*>(QStringLiteral("LvlTxt"));
    levels->setText(QStringLiteral("10,11"));
    Q_EMIT levels->editingFinished();
    QSignalSpy finished(&window, &MainWindow::runFinished);
    window.runVornel();
    auto* output = window.findChild<QPlainTextEdit*>(QStringLiteral("RunOutputTxt"));
    // Polls until the driver prints progress, so the stop arrives while its tools are at work and
    // not before they start.
    QTRY_VERIFY_WITH_TIMEOUT(output->toPlainText().contains(QStringLiteral("Points Processed")), 60000);
    window.stopRun();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.front().front().toString(),
             QStringLiteral("Shell was Interupted\nThe design file and its database are as they were "
                            "before the run."));
    // Byte-for-byte equality shows that the driver put the file back.
    QVERIFY(readAll(QStringLiteral("pieces.dgn")) == before);
  }
};

QTEST_MAIN(ChainTest)
#include "chain_test.moc"
