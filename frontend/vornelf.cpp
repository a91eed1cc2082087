// vornelf: the windowed front end of the vornel tool chain.
//
//   vornelf                                 the window
//   vornelf --screenshot FILE.png           renders the main window to a PNG
//   vornelf --screenshot FILE.png --dialog NAME   renders a dialog instead
//
// A screenshot needs no display: the offscreen platform is used when none is
// chosen.
#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>

#include "frontend/window/main_window.h"
#include "frontend/window/option_dialog.h"
#include "help/help_request.h"
#include "help/help_texts.h"

namespace {

// Returns a process exit code: 2 for an unknown dialog name, after listing the known names; 1 when
// the PNG cannot be written; 0 otherwise.
int renderScreenshot(vornel::frontend::MainWindow& window, const QString& file, const QString& dialogName) {
  QWidget* target = &window;
  if (!dialogName.isEmpty()) {
    vornel::frontend::OptionDialog* dialog = window.dialog(dialogName);
    if (dialog == nullptr) {
      std::fprintf(stderr, "vornelf: unknown dialog '%s'; known: %s\n", qPrintable(dialogName),
                   qPrintable(window.dialogNames().join(QStringLiteral(", "))));
      return 2;
    }
    // The dialog is filled from the window's state before it is shown, so the picture reflects the
    // current settings.
    dialog->loadFromState();
    target = dialog;
  }
  // Showing, sizing and processing pending events let layout and painting finish before grab
  // copies the widget.
  target->show();
  target->adjustSize();
  QApplication::processEvents();
  if (!target->grab().save(file, "PNG")) {
    std::fprintf(stderr, "vornelf: cannot write %s\n", qPrintable(file));
    return 1;
  }
  return 0;
}

// Scans the raw arguments because the platform must be chosen before QApplication exists. Only the
// separate "--screenshot" form matches, not "--screenshot=FILE".
bool wantsScreenshot(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--screenshot") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the application starts, so that it needs no display.
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::asks_for_help))
    return vornel::help::print_help(vornel::help::kVornelfHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("vornelf");
  // A platform the user has already set is kept.
  if (wantsScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vornelf"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Vornel Interface"));
  parser.addHelpOption();
  const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Render the window to FILE (PNG) and exit."),
                                      QStringLiteral("FILE"));
  const QCommandLineOption dialog(QStringLiteral("dialog"),
                                  QStringLiteral("With --screenshot: render the dialog NAME (a form name such "
                                                 "as JoinFrm)."),
                                  QStringLiteral("NAME"));
  parser.addOption(screenshot);
  parser.addOption(dialog);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A design file (.dgn) or element list (.ulf) to open."),
                               QStringLiteral("[FILE]"));
  parser.process(app);

  vornel::frontend::MainWindow window;
  // Only the first positional file is opened. It is opened before any screenshot, so the picture
  // includes it.
  if (const QStringList files = parser.positionalArguments(); !files.isEmpty()) window.openFile(files.front());
  if (parser.isSet(screenshot)) {
    return renderScreenshot(window, parser.value(screenshot), parser.value(dialog));
  }
  window.show();
  return QApplication::exec();
}
