// The drawing library on design files made by dgntool's builder: what is
// read to draw, what counts as changed, and where the painter puts pixels.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>
#include <vector>

#include "tools/dgnmake/design_file_builder.h"
#include "tools/render/change_set.h"
#include "tools/render/design_painter.h"
#include "tools/render/design_reading.h"
#include "tools/render/flag_key.h"
#include "tools/render/legend.h"
#include "tools/render/level_list.h"
#include "tools/render/level_palette.h"
#include "tools/render/picture.h"
#include "tools/render/tests/pixel_checks.h"
#include "tools/render/view_frame.h"

namespace {

using namespace vornel::render;
using vornel::render::testing::colour_near;

// Builds a design file from the builder's text description and reads it back, so each test states
// its input as text.
Design read(const std::string& description) { return read_design(vornel::dgnmake::make_design_file(description)); }

// Returns the first element on `level` in file order, or null; the DesignReading tests give each
// level one drawn element, so the first is the one meant.
const DrawnElement* at_level(const Design& design, int level) {
  for (const DrawnElement& e : design.elements) {
    if (e.level == level) return &e;
  }
  return nullptr;
}

TEST(LevelList, ReadsNumbersAndRanges) {
  struct Case {
    const char* list;
    bool valid;
    std::vector<int> levels;
  };
  // Levels run from 0 to 63 and ranges are inclusive, so "5-5" is one level. A reversed range, an
  // empty item, a trailing comma or space, a missing bound, letters and a very long number are all
  // refused.
  const std::vector<Case> cases = {
      {"10", true, {10}},      {"10,11", true, {10, 11}}, {"1-3,7", true, {1, 2, 3, 7}},
      {"0,63", true, {0, 63}}, {"5-5", true, {5}},        {"", false, {}},
      {"64", false, {}},       {"-1", false, {}},         {"3-1", false, {}},
      {"1,,2", false, {}},     {"1,", false, {}},         {"abc", false, {}},
      {"1-", false, {}},       {"10 ", false, {}},        {"99999999999", false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<LevelSet> levels = parse_level_list(c.list);
    // ASSERT stops at the first case whose validity is wrong, before its set is compared.
    ASSERT_EQ(levels.has_value(), c.valid) << c.list;
    if (!levels) continue;
    LevelSet expected;
    for (const int level : c.levels) expected.set(static_cast<std::size_t>(level));
    EXPECT_EQ(*levels, expected) << c.list;
  }
}

// Each level is compared with every lower one, so every pair is checked once and no two levels may
// share an RGB value.
TEST(LevelPalette, NeighbouringLevelsDifferAndEveryLevelReadsOnWhite) {
  for (int level = 0; level < kLevelCount; ++level) {
    const QColor c = level_colour(level);
    EXPECT_LT(c.lightness(), 200) << level;
    for (int other = 0; other < level; ++other) EXPECT_NE(c.rgb(), level_colour(other).rgb()) << level << " " << other;
  }
}

TEST(FlagKey, EveryKindHasAColourOfItsOwnThatReadsOnWhite) {
  // taken starts with the fixed flag colours and grows by each kind checked. Each kind must
  // therefore lie more than 90 apart, summed over red, green and blue, from those colours and from
  // every earlier kind.
  std::vector<QColor> taken = {kSharedFlagLevelColour, kFlagColour, kFlagHalo};
  for (std::size_t k = 0; k < kFlagKindCount; ++k) {
    const QColor c = flag_kind_colour(static_cast<FlagKind>(k));
    EXPECT_LT(c.lightness(), 200) << k;
    for (const QColor& other : taken) {
      const int distance =
          std::abs(c.red() - other.red()) + std::abs(c.green() - other.green()) + std::abs(c.blue() - other.blue());
      EXPECT_GT(distance, 90) << k << " " << other.name().toStdString();
    }
    taken.push_back(c);
  }
}

TEST(FlagKey, ASharedLevelNamesEveryKindAndLevelsFollowTheirFirstKind) {
  FlagKey key;
  EXPECT_TRUE(key.empty());
  // Level 9 gets two kinds, so it takes the shared colour and its words name both, dangle first
  // even though multi_join was added first. Level 64 is ignored: it appears neither in the order
  // nor with any kind.
  key.add(FlagKind::zinger, 5);
  key.add(FlagKind::multi_join, 9);
  key.add(FlagKind::dangle, 9);
  key.add(FlagKind::dangle, 64);  // no level of a design file
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(key.levels_in_legend_order(), (std::vector<int>{9, 5}));
  EXPECT_EQ(key.words_of(9), flag_kind_words(FlagKind::dangle) + " or " + flag_kind_words(FlagKind::multi_join));
  EXPECT_EQ(key.colour_of(9), kSharedFlagLevelColour);
  EXPECT_EQ(key.colour_of(5), flag_kind_colour(FlagKind::zinger));
  EXPECT_FALSE(key.colour_of(6).has_value());
  EXPECT_TRUE(key.kinds_on(64).none());
}

TEST(DesignReading, EachKindGivesItsFigure) {
  const Design design = read(
      "line level=1 : 0 0 100 0\n"
      "linestring level=2 : 0 0 100 0 100 100\n"
      "shape level=3 : 0 0 10 0 10 10 0 0\n"
      "curve level=4 : 0 0 10 0 20 5 30 0 40 0\n"
      "arc level=5 origin=1000,1000 axes=100,100 start=0 sweep=90\n"
      "ellipse level=6 origin=500,500 axes=40,20 rotation=90\n"
      "text level=7 origin=100,200 size=60,80 rotation=30 : \"A1\"\n"
      "chain level=8 {\n"
      "  line level=8 : 0 0 5 5\n"
      "}\n"
      "line level=9 deleted : 0 0 1 1\n");
  ASSERT_EQ(design.problem, ReadProblem::none);
  struct Case {
    int level;
    Figure figure;
    std::size_t points;
  };
  // The curve loses its two control points at each end; the chain header has
  // no figure, its component has.
  for (const Case& c : std::vector<Case>{{1, Figure::open_line, 2},
                                         {2, Figure::open_line, 3},
                                         {3, Figure::closed_line, 4},
                                         {4, Figure::open_line, 1},
                                         {7, Figure::text, 1},
                                         {8, Figure::open_line, 2},
                                         {9, Figure::open_line, 2}}) {
    const DrawnElement* e = at_level(design, c.level);
    if (c.level == 4) {
      EXPECT_EQ(e, nullptr) << "a curve of one vertex has nothing to draw";
      continue;
    }
    ASSERT_NE(e, nullptr) << c.level;
    EXPECT_EQ(e->figure, c.figure) << c.level;
    EXPECT_EQ(e->points.size(), c.points) << c.level;
  }
  // The chain and its one component share level 8, yet only one element is read there.
  EXPECT_EQ(std::count_if(design.elements.begin(), design.elements.end(), [](const auto& e) { return e.level == 8; }),
            1);
  // Deleted elements are read too, and are marked rather than dropped.
  EXPECT_TRUE(at_level(design, 9)->deleted);
  EXPECT_FALSE(at_level(design, 1)->deleted);

  const DrawnElement* arc = at_level(design, 5);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->figure, Figure::open_line);
  // The arc of radius 100 about (1000, 1000), sweeping 90 degrees from 0, runs from (1100, 1000)
  // to (1000, 1100).
  EXPECT_NEAR(arc->points.front().x, 1100, 1e-6);
  EXPECT_NEAR(arc->points.front().y, 1000, 1e-6);
  EXPECT_NEAR(arc->points.back().x, 1000, 1e-6);
  EXPECT_NEAR(arc->points.back().y, 1100, 1e-6);

  // Turned by 90 degrees, the long axis stands upright.
  const DrawnElement* ellipse = at_level(design, 6);
  ASSERT_NE(ellipse, nullptr);
  EXPECT_TRUE(is_flag(*ellipse));
  Bounds box;
  box.add(*ellipse);
  // Axes of 40 and 20 are half-lengths, so upright the box is 2 x 20 = 40 wide and 2 x 40 = 80
  // tall, centred on x = 500.
  EXPECT_NEAR(box.width(), 40, 0.5);
  EXPECT_NEAR(box.height(), 80, 0.5);
  EXPECT_NEAR((box.min_x + box.max_x) / 2, 500, 0.5);

  const DrawnElement* text = at_level(design, 7);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characters, "A1");
  // The height follows the second size value, 80, not the first.
  EXPECT_NEAR(text->text_height, 80, 1);
  EXPECT_NEAR(text->text_rotation, 30, 1e-6);
  EXPECT_EQ(text->points.front().x, 100);
  EXPECT_EQ(text->points.front().y, 200);
}

TEST(DesignReading, ThreeDimensionalFilesAreDrawnInPlan) {
  const Design design = read(
      "dimension 3\n"
      "linestring level=1 : 0 0 5 100 0 7 100 100 9\n"
      "ellipse level=2 origin=50,50,3 axes=20,10 rotation=90\n");
  ASSERT_EQ(design.problem, ReadProblem::none);
  ASSERT_EQ(design.elements.size(), 2U);
  // The z values 5, 7 and 9 are dropped, leaving three plan points, so (100, 0, 7) reads as (100,
  // 0).
  EXPECT_EQ(design.elements[0].points.size(), 3U);
  EXPECT_EQ(design.elements[0].points[1].x, 100);
  EXPECT_EQ(design.elements[0].points[1].y, 0);
  Bounds box;
  box.add(design.elements[1]);
  EXPECT_NEAR(box.width(), 20, 0.5);
  // Axes of 20 and 10 turned by 90 degrees give a box 20 wide and 40 tall, whatever the origin's
  // z.
  EXPECT_NEAR(box.height(), 40, 0.5);
}

TEST(DesignReading, DamageKeepsWhatLiesBeforeIt) {
  std::vector<std::uint8_t> file =
      vornel::dgnmake::make_design_file("line level=1 : 0 0 100 0\nline level=2 : 0 0 0 100\n");
  // Empty input and a file-sized run of identical bytes are both refused as not a design file.
  EXPECT_EQ(read_design(std::vector<std::uint8_t>{}).problem, ReadProblem::not_a_design_file);
  EXPECT_EQ(read_design(std::vector<std::uint8_t>(file.size(), 0x41)).problem, ReadProblem::not_a_design_file);

  const Design whole = read_design(file);
  ASSERT_EQ(whole.elements.size(), 2U);
  // Cut inside the second line: the first is still drawn.
  const std::size_t second = whole.elements[1].position;
  // position is the element's byte offset, so ten bytes past the second line's start cuts inside
  // that line. Reading stops with `end` at that start and keeps the first line.
  const Design cut = read_design(std::span(file).first(second + 10));
  EXPECT_EQ(cut.problem, ReadProblem::runs_past_end);
  EXPECT_EQ(cut.end, second);
  ASSERT_EQ(cut.elements.size(), 1U);
  EXPECT_EQ(cut.elements[0].level, 1);
  // Cut just behind the second: no end mark.
  const Design unended = read_design(std::span(file).first(second + (second - whole.elements[0].position)));
  EXPECT_EQ(unended.problem, ReadProblem::no_end_mark);
  EXPECT_EQ(unended.elements.size(), 2U);
}

TEST(ViewFrame, PicturesKeepTheDrawingsShapeWithinLimits) {
  struct Case {
    double width, height;  // of the drawing, UOR
    int tallest;
    int expected;  // height of a 100-pixel-wide picture
  };
  // The height is width times the drawing's height over its width, clamped between a quarter and
  // four times. So 1000 x 500 gives 50, and 1000 x 1 gives 0.001, which clamps to 25.
  for (const Case& c : std::vector<Case>{{1000, 1000, 1000, 100},
                                         {1000, 500, 1000, 50},
                                         {1000, 1, 1000, 25},   // a flat drawing: a quarter
                                         {1, 1000, 1000, 400},  // a tall one: four times
                                         {1, 1000, 300, 300},   // and never above the tallest
                                         {0, 0, 1000, 100}}) {  // a point, or nothing: square
    Bounds bounds;
    bounds.add(Point{0, 0});
    bounds.add(Point{c.width, c.height});
    EXPECT_EQ(picture_height(bounds, 100, c.tallest), c.expected) << c.width << " x " << c.height;
  }
  // North up: the top of the drawing lands at the top of the picture.
  Bounds bounds;
  bounds.add(Point{0, 0});
  bounds.add(Point{100, 50});
  const QTransform t = fit_to_rectangle(bounds, QRectF(0, 0, 220, 120), 10);
  // The room is 200 x 100 and the scale 2. The bounds' centre (50, 25) goes to the rectangle's
  // centre (110, 60), so (0, 50) moves 100 left and 50 up from there.
  EXPECT_EQ(t.map(QPointF(0, 50)), QPointF(10, 10));
  EXPECT_EQ(t.map(QPointF(100, 0)), QPointF(210, 110));
}

// The run's view of a file: pieces deleted in place, a chain and a flag
// written behind the old end.
constexpr const char* kBefore =
    "line level=10 : 0 0 100 0\n"
    "line level=10 : 100 0 200 0\n"
    "line level=11 : 0 50 200 50\n"
    "line level=10 deleted : 0 90 10 90\n";
// kAfter keeps the first four elements in their places and deletes the two level-10 pieces. It
// then appends their join as one linestring, a circle flag on level 12 and a deleted line on level
// 13.
constexpr const char* kAfter =
    "line level=10 deleted : 0 0 100 0\n"
    "line level=10 deleted : 100 0 200 0\n"
    "line level=11 : 0 50 200 50\n"
    "line level=10 deleted : 0 90 10 90\n"
    "linestring level=10 : 0 0 100 0 200 0\n"
    "ellipse level=12 origin=200,0 axes=5,5\n"
    "line level=13 deleted : 0 0 1 1\n";

TEST(ChangeSet, SortsElementsByWhatTheRunDidToThem) {
  // Here joined holds the two pieces that were live before and deleted after. The level-10 line
  // deleted in both files falls in no group, nor does the deleted line on level 13, so added holds
  // just the linestring.
  const ChangeSet changes = compare_designs(read(kBefore), read(kAfter));
  ASSERT_EQ(changes.joined.size(), 2U);
  EXPECT_FALSE(changes.joined[0].deleted) << "joined pieces are drawn as they were";
  EXPECT_EQ(changes.joined[1].points.back().x, 200);
  ASSERT_EQ(changes.unchanged.size(), 1U);
  EXPECT_EQ(changes.unchanged[0].level, 11);
  ASSERT_EQ(changes.added.size(), 1U);
  EXPECT_EQ(changes.added[0].points.size(), 3U);
  ASSERT_EQ(changes.flags.size(), 1U);
  EXPECT_EQ(changes.flags[0].level, 12);

  // A file compared with itself: nothing changed.
  const ChangeSet same = compare_designs(read(kAfter), read(kAfter));
  EXPECT_TRUE(same.joined.empty());
  EXPECT_TRUE(same.added.empty());
  EXPECT_TRUE(same.flags.empty());
  EXPECT_EQ(same.unchanged.size(), 3U);
}

// Painting needs the font database of a GUI application (no display).
void need_gui() {
  // The platform must be chosen before the application is built. The statics make one application
  // for the whole run and keep argc and argv alive as long as it lives.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "render_test";
  static char* argv[] = {name, nullptr};
  static const QGuiApplication application(argc, argv);
}

class Painting : public ::testing::Test {
 protected:
  void SetUp() override { need_gui(); }
  // One pixel per UOR, y up, origin at the bottom left of a 240 x 120 picture.
  QTransform to_picture_ = QTransform(1, 0, 0, -1, 20, 110);
  QImage blank() const {
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  }
  QPointF at(double x, double y) const { return to_picture_.map(QPointF(x, y)); }
};

TEST_F(Painting, LinesCarryTheirLevelColourAndDeletedOnesAreLeftOut) {
  const Design design = read(kAfter);
  QImage image = blank();
  {
    QPainter painter(&image);
    paint_design(painter, design, to_picture_, all_levels(), false);
  }
  EXPECT_TRUE(colour_near(image, at(50, 0), level_colour(10)));
  EXPECT_TRUE(colour_near(image, at(150, 50), level_colour(11)));
  // (5, 90) maps to (25, 20), where only the deleted line lies, so the pixels there stay white.
  EXPECT_TRUE(colour_near(image, at(5, 90), Qt::white)) << "a deleted line is drawn";
  EXPECT_FALSE(colour_near(image, at(5, 90), level_colour(10))) << "a deleted line is drawn";

  LevelSet only_eleven;
  only_eleven.set(11);
  QImage some = blank();
  {
    QPainter painter(&some);
    // With only level 11 allowed, the live level-10 linestring along y = 0 is left out.
    paint_design(painter, design, to_picture_, only_eleven, false);
  }
  EXPECT_TRUE(colour_near(some, at(150, 50), level_colour(11)));
  EXPECT_FALSE(colour_near(some, at(50, 0), level_colour(10)));
}

TEST_F(Painting, AFlagIsDrawnWhereItWasPlacedEvenWhenTiny) {
  // The 5-UOR flag at (200, 0) is smaller than a ring of kSmallestFlagRadius
  // pixels, so the ring is drawn around its centre.
  const Design design = read(kAfter);
  QImage image = blank();
  {
    QPainter painter(&image);
    paint_design(painter, design, to_picture_, all_levels(), true);
  }
  // (200, 0) maps to (220, 110), and one UOR is one pixel. So the ring's top lies
  // kSmallestFlagRadius pixels above the centre, and the halo shows three pixels outside the ring
  // on the right.
  const QPointF centre = at(200, 0);
  EXPECT_TRUE(colour_near(image, centre + QPointF(0, -kSmallestFlagRadius), level_colour(12)));
  EXPECT_TRUE(colour_near(image, centre + QPointF(kSmallestFlagRadius + 3, 0), kFlagHalo))
      << "the flag is not highlighted";
}

TEST_F(Painting, ChangesShowTheJoinedPiecesTheNewChainAndTheFlagWithALegend) {
  // The joined pieces run below the new chain, so move the chain up in the
  // after file to see both.
  std::string after = kAfter;
  // 37 is the length of the replaced text; the chain now runs along y = 20, clear of the joined
  // pieces on y = 0.
  after.replace(after.find("linestring level=10 : 0 0 100 0 200 0"), 37, "linestring level=10 : 0 20 100 20 200 20");
  const ChangeSet changes = compare_designs(read(kBefore), read(after));
  QImage image = blank();
  {
    QPainter painter(&image);
    paint_changes(painter, changes, to_picture_, all_levels());
  }
  EXPECT_TRUE(colour_near(image, at(50, 0), kJoinedColour));
  EXPECT_TRUE(colour_near(image, at(50, 20), kAddedColour));
  EXPECT_TRUE(colour_near(image, at(100, 50), kUnchangedColour));
  // A design y of kSmallestFlagRadius lands that many pixels above the flag's centre, on its ring.
  EXPECT_TRUE(colour_near(image, at(200, kSmallestFlagRadius), kFlagColour));

  QImage legend(300, 120, QImage::Format_RGB32);
  legend.fill(Qt::white);
  QRectF box;
  {
    QPainter painter(&legend);
    box = paint_legend(painter, changes, QPointF(10, 10));
  }
  EXPECT_NEAR(box.height(), legend_height(), 0.5);
  // Each row's swatch, in the order joined, new, flags, unchanged.
  const std::vector<QColor> rows = {kJoinedColour, kAddedColour, kFlagColour, kUnchangedColour};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The expected swatch centre is the top at 10, plus half the room left over after four
    // 20-pixel rows, plus half a row, plus 20 for each earlier row.
    const double y = 10 + (legend_height() - 4 * 20.0) / 2 + 10 + 20.0 * static_cast<double>(i);
    EXPECT_TRUE(colour_near(legend, QPointF(30, y), rows[i])) << "row " << i;
  }
}

TEST_F(Painting, AnyBitsInAnEllipsesBodyGiveAPicture) {
  // The largest stored axes and origin reach far beyond any coordinate: the
  // picture is still made, whole.
  std::vector<std::uint8_t> file =
      vornel::dgnmake::make_design_file("line level=1 : 0 0 100 0\nellipse level=2 origin=5,5 axes=4,4\n");
  // Overwrites 48 bytes with 0xFF, starting 36 bytes into the ellipse element. The file must still
  // read without a problem, and every point must stay finite.
  const std::size_t body = read_design(file).elements.at(1).position + 36;
  for (std::size_t i = 0; i < 48; ++i) file[body + i] = 0xFF;
  const Design design = read_design(file);
  ASSERT_EQ(design.problem, ReadProblem::none);
  for (const DrawnElement& e : design.elements) {
    for (const Point& p : e.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
  for (const PictureFormat format : {PictureFormat::png, PictureFormat::svg}) {
    // Width 64 lies within the allowed widths, and both encoders must return bytes for the damaged
    // but readable design.
    const std::vector<std::uint8_t> bytes = design_picture(design, {format, 64, all_levels()});
    EXPECT_GT(bytes.size(), 8U);
  }
}

}  // namespace
