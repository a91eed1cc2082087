// The window's drawing of a design file, checked by its pixels under the
// offscreen platform: level colours where the lines lie, the flag
// highlighted, the before/after toggle, zoom and pan, and the drawing a run
// through the stand-in driver leaves.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "frontend/tests/window/scripted_prompter.h"
#include "frontend/window/design_view.h"
#include "frontend/window/design_window.h"
#include "frontend/window/main_window.h"
#include "tools/dgnmake/design_file_builder.h"
#include "tools/render/design_painter.h"
#include "tools/render/level_palette.h"
#include "tools/render/tests/pixel_checks.h"

using namespace vornel::frontend;
using vornel::render::level_colour;
using vornel::render::testing::colour_near;

namespace {

// A run's view of a file: two pieces on level 10 deleted in place, the chain
// made of them written behind, a dangle flag on level 12 at its end; the
// line on level 11 stays. The new chain runs 2000 above the pieces so that
// both can be seen.
constexpr const char* kBefore =
    "line level=10 : 0 0 5000 0\n"
    "line level=10 : 5000 0 10000 0\n"
    "line level=11 : 0 8000 10000 8000\n";
// The flag's axes of 300 design units are what the highlight check measures in view pixels.
constexpr const char* kAfter =
    "line level=10 deleted : 0 0 5000 0\n"
    "line level=10 deleted : 5000 0 10000 0\n"
    "line level=11 : 0 8000 10000 8000\n"
    "linestring level=10 : 0 2000 5000 2000 10000 2000\n"
    "ellipse level=12 origin=10000,2000 axes=300,300\n";

}  // namespace

// Draws hand-built files in DesignWindow and checks pixels at the view positions toView gives for
// design coordinates. The checks therefore follow whatever scale and offset the view chooses.
class DesignViewTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  // Paths of the before and after files, made once in initTestCase for every slot.
  QString before_;
  QString after_;

  // Builds design-file bytes from a text description and writes them under the temporary
  // directory. It returns an empty path if the file cannot be opened.
  QString make(const QString& name, const char* description) {
    const std::vector<std::uint8_t> bytes = vornel::dgnmake::make_design_file(description);
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return path;
  }
  // grab renders the widget into a pixmap, so the checks see what the view actually paints.
  static QImage picture(DesignView* view) { return view->grab().toImage(); }
  // The drawing of the prepared run, on the screen.
  bool showTheRun(DesignWindow& window) {
    // showRun is false when the files do not load. Waiting for exposure gives the view its final
    // size before toView is used.
    if (!window.showRun(before_, after_)) return false;
    window.show();
    return QTest::qWaitForWindowExposed(&window);
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    before_ = make(QStringLiteral("before.dgn"), kBefore);
    after_ = make(QStringLiteral("after.dgn"), kAfter);
  }

  void showsTheResultInLevelColoursWithTheFlagHighlighted() {
    DesignWindow window;
    QVERIFY(showTheRun(window));
    DesignView* view = window.view();
    const QImage image = picture(view);
    QVERIFY(colour_near(image, view->toView(2500, 2000), level_colour(10)));
    QVERIFY(colour_near(image, view->toView(5000, 8000), level_colour(11)));
    // (2500, 0) lies on a deleted piece, so level 10's colour there would mean deleted elements
    // are drawn.
    QVERIFY2(!colour_near(image, view->toView(2500, 0), level_colour(10)), "a deleted piece is drawn");
    const QPointF flag = view->toView(10000, 2000);
    // The flag's radius in view pixels, from its 300-unit axis mapped through the view.
    const double radius = view->toView(10300, 2000).x() - flag.x();
    QVERIFY(colour_near(image, flag + QPointF(radius, 0), level_colour(12)));
    // Four pixels beyond the ellipse's outline must show the halo colour.
    QVERIFY2(colour_near(image, flag + QPointF(radius + 4, 0), vornel::render::kFlagHalo), "flag not highlighted");
    // The summary counts two deleted pieces, one new chain and one flag.
    QCOMPARE(window.summary(), QStringLiteral("after.dgn: 2 pieces joined into 1 new chains, 1 flags (highlighted)"));
  }

  void togglesBetweenBeforeAfterAndWhatChanged() {
    DesignWindow window;
    QVERIFY(showTheRun(window));
    DesignView* view = window.view();
    // The three points are taken once. The mode switches must keep the frame, so these positions
    // hit the same design places in every mode.
    const QPointF piece = view->toView(2500, 0), chain = view->toView(2500, 2000), kept = view->toView(5000, 8000);

    window.findChild<QRadioButton*>(QStringLiteral("BeforeOpt"))->click();
    QCOMPARE(view->mode(), DesignView::Mode::before);
    QImage image = picture(view);
    QVERIFY(colour_near(image, piece, level_colour(10)));
    QVERIFY(!colour_near(image, chain, level_colour(10)));
    QVERIFY(colour_near(image, kept, level_colour(11)));
    QVERIFY(view->toView(5000, 8000) == kept);  // the frame stays

    window.findChild<QRadioButton*>(QStringLiteral("ChangesOpt"))->click();
    image = picture(view);
    // In the changes mode colour shows the kind of change rather than the level: joined pieces,
    // the added chain and the unchanged line.
    QVERIFY(colour_near(image, piece, vornel::render::kJoinedColour));
    QVERIFY(colour_near(image, chain, vornel::render::kAddedColour));
    QVERIFY(colour_near(image, kept, vornel::render::kUnchangedColour));
    QVERIFY(colour_near(image, QPointF(30, 30), vornel::render::kJoinedColour));  // the legend's first swatch

    window.findChild<QRadioButton*>(QStringLiteral("AfterOpt"))->click();
    QVERIFY(colour_near(picture(view), chain, level_colour(10)));
  }

  void zoomsAboutAPointAndPans() {
    DesignWindow window;
    QVERIFY(showTheRun(window));
    DesignView* view = window.view();
    const QPointF centre = QRectF(view->rect()).center();
    const QPointF start = view->toView(4000, 2000);
    view->zoomAt(1.5, centre);
    const QPointF zoomed = view->toView(4000, 2000);
    // Zooming by 1.5 about a point scales each view point's offset from it by 1.5. A point 100
    // pixels right of the centre ends 150 pixels right of it.
    QCOMPARE(zoomed, centre + 1.5 * (start - centre));
    QVERIFY(colour_near(picture(view), zoomed, level_colour(10)));
    view->panBy(QPointF(-40, 25));
    // Panning moves every point by the same offset.
    QCOMPARE(view->toView(4000, 2000), zoomed + QPointF(-40, 25));
    QVERIFY(colour_near(picture(view), zoomed + QPointF(-40, 25), level_colour(10)));
    // The wheel zooms about the pointer: the point under it stays.
    const QPointF under = view->toView(5000, 8000);
    // An angle delta of 120 is one wheel notch, sent at the pixel under which (5000, 8000) lies.
    QWheelEvent wheel(under, view->mapToGlobal(under), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QVERIFY((view->toView(5000, 8000) - under).manhattanLength() < 1e-6);
    // The wheel did change the zoom, so a point away from the pointer has moved.
    QVERIFY(view->toView(4000, 2000) != zoomed + QPointF(-40, 25));
    view->fit();
    // fit returns to the frame the window chose when it first showed the run.
    QCOMPARE(view->toView(4000, 2000), start);
  }

  void withoutACopyOnlyTheResultIsShownAndBadFilesAreNamed() {
    DesignWindow window;
    // With no before copy, only the after mode can be chosen; asking for changes falls back to
    // after.
    QVERIFY(window.showRun(QString(), after_));
    QVERIFY(!window.findChild<QRadioButton*>(QStringLiteral("BeforeOpt"))->isEnabled());
    QVERIFY(!window.findChild<QRadioButton*>(QStringLiteral("ChangesOpt"))->isEnabled());
    window.view()->setMode(DesignView::Mode::changes);
    QCOMPARE(window.view()->mode(), DesignView::Mode::after);

    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a design file\n");
    file.close();
    // A file that is not a design file is refused and named with the reason. A missing file is
    // also named, with some reason after ": ".
    QVERIFY(!window.showRun(QString(), text));
    QCOMPARE(window.summary(), text + QStringLiteral(": not a design file"));
    QVERIFY(!window.showRun(QString(), dir_.filePath(QStringLiteral("missing.dgn"))));
    QVERIFY(window.summary().startsWith(dir_.filePath(QStringLiteral("missing.dgn")) + QStringLiteral(": ")));
  }

  // The window copies the design file before the driver starts; the
  // stand-in driver then writes the run's result over it.
  void aRunShowsItsResultAgainstTheCopyTakenBeforeIt() {
    const QString design = make(QStringLiteral("roads.dgn"), kBefore);
    const QByteArray standin = QByteArrayLiteral(VORNEL_SOURCE_DIR "/frontend/tests/window/standin");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", standin + ':' + path);
    qputenv("VORNELF_STANDIN", "edit");
    qputenv("VORNELF_STANDIN_RESULT", after_.toLocal8Bit());
    const QString startDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    // Declared outside the block, so it is still alive when the window is destroyed at the block's
    // end.
    ScriptedPrompter prompter;
    {
      MainWindow window(&prompter);
      window.findChild<QRadioButton*>(QStringLiteral("DgnOpt"))->setChecked(true);
      window.findChild<QLineEdit*>(QStringLiteral("InputTxt"))->setText(design);
      QSignalSpy finished(&window, &MainWindow::runFinished);
      window.runVornel();
      QVERIFY(!finished.isEmpty() || finished.wait(20000));
      QCOMPARE(finished.front().front().toString(), QStringLiteral("Process Completed Successfully"));
      DesignWindow* drawing = window.designWindow();
      QVERIFY(drawing->isVisible());
      QCOMPARE(drawing->summary(),
               QStringLiteral("roads.dgn: 2 pieces joined into 1 new chains, 1 flags (highlighted)"));
      QVERIFY(QTest::qWaitForWindowExposed(drawing));
      DesignView* view = drawing->view();
      QVERIFY(colour_near(picture(view), view->toView(2500, 2000), level_colour(10)));
    }
    // The window is gone by now, so the working directory and PATH can be put back.
    QDir::setCurrent(startDir);
    qputenv("PATH", path);
  }
};

QTEST_MAIN(DesignViewTest)
#include "design_view_test.moc"
