// dgntool render on design files made by dgntool make: the picture's pixels
// and SVG elements lie where the elements are, in their level's colour.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "driver/fingerprint/xxh64.h"
#include "tools/dgntool/tests/command_output.h"
#include "tools/render/design_painter.h"
#include "tools/render/flag_key.h"
#include "tools/render/legend.h"
#include "tools/render/level_palette.h"
#include "tools/render/picture.h"
#include "tools/render/tests/pixel_checks.h"

namespace {

namespace fs = std::filesystem;
using vornel::dgntool::testing::Output;
using vornel::dgntool::testing::run;
using vornel::render::level_colour;
using vornel::render::testing::colour_near;
using vornel::render::testing::count_colour;
using vornel::render::testing::near;

// A square frame 0..10000 on level 1 fixes the bounds, so a 200-pixel
// picture maps x to 12 + x * 0.0176 and y to 188 - y * 0.0176.
constexpr const char* kDrawing =
    "shape level=1 : 0 0 10000 0 10000 10000 0 10000 0 0\n"
    "line level=10 : 2000 5000 8000 5000\n"
    "line level=11 : 5000 1000 5000 3000\n"
    "ellipse level=12 origin=3000,8000 axes=500,500\n"
    "line level=13 deleted : 2000 2000 4000 2000\n"
    "text level=14 origin=6000,7000 size=800,800 : \"AB\"\n";

// Maps design units to pixels of a 200-pixel picture as kDrawing's comment gives; e.g. level 10's
// line from (2000,5000) to (8000,5000) lands at (47.2,100) to (152.8,100), and (3500,5000) at
// (73.6,100).
QPointF pixel_of(double x, double y) { return {12 + x * 0.0176, 188 - y * 0.0176}; }

// Each test works in its own folder under the system temp directory; make and render go through
// the dgntool command itself, so these tests check the tool as it is run from a shell.
class DgnToolRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test runs and tests that run at the same time from
    // sharing files.
    dir_ = fs::temp_directory_path() / ("dgntool_render_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  // Removes the folder with everything the test wrote in it.
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes the description as NAME.txt and has dgntool make turn it into NAME.dgn; a failed make
  // is only an EXPECT, so the test goes on and its later render checks fail as well.
  std::string make(const std::string& name, const std::string& description) {
    std::ofstream(path(name + ".txt")) << description;
    const Output made = run(dgntool() + " make " + path(name + ".txt") + " " + path(name + ".dgn"));
    EXPECT_EQ(made.status, 0) << made.out;
    return path(name + ".dgn");
  }
  // The tool is run by its full path under VORNEL_BIN_DIR.
  static std::string dgntool() { return std::string(VORNEL_BIN_DIR) + "/dgntool"; }
  // The words are pasted into one command line after render, so quotes inside them, as around
  // --flags values, reach run as written.
  Output render(const std::string& words) { return run(dgntool() + " render " + words); }

  fs::path dir_;
};

TEST_F(DgnToolRender, PngPixelsCarryTheLevelColourWhereTheElementsLie) {
  const std::string dgn = make("drawing", kDrawing);
  // Renders every level; a successful render prints nothing.
  const Output made = render(dgn + " " + path("all.png") + " --width 200");
  ASSERT_EQ(made.status, 0) << made.out;
  EXPECT_EQ(made.out, "");
  const QImage all(QString::fromStdString(path("all.png")));
  ASSERT_EQ(all.size(), QSize(200, 200));
  EXPECT_TRUE(colour_near(all, pixel_of(3500, 5000), level_colour(10)));
  // (5000,2000) is the middle of level 11's line from y 1000 to 3000, at pixel (100,152.8).
  EXPECT_TRUE(colour_near(all, pixel_of(5000, 2000), level_colour(11)));
  // The flag: its ring in its level's colour, hollow inside.
  EXPECT_TRUE(colour_near(all, pixel_of(3500, 8000), level_colour(12)));
  // The centre (3000,8000) lies 500 units, about 8.8 pixels, inside the ring, so a filled ellipse
  // would fail here.
  EXPECT_TRUE(near(all.pixel(pixel_of(3000, 8000).toPoint()), Qt::white));
  // Level 13's line is marked deleted; (3000,2000) is its middle, so its level's colour there
  // means deleted elements are drawn.
  EXPECT_FALSE(colour_near(all, pixel_of(3000, 2000), level_colour(13))) << "a deleted line is drawn";
  // The last argument is the first row counted, so 0 counts the whole picture; the glyphs are only
  // looked for anywhere, not located.
  EXPECT_GT(count_colour(all, level_colour(14), 0), 0) << "the text is not drawn";

  // Other levels left out; the frame stays where it was.
  const Output some = render("--levels 10-11 " + dgn + " " + path("some.png") + " --width=200");
  ASSERT_EQ(some.status, 0) << some.out;
  const QImage levels(QString::fromStdString(path("some.png")));
  EXPECT_TRUE(colour_near(levels, pixel_of(3500, 5000), level_colour(10)));
  EXPECT_TRUE(colour_near(levels, pixel_of(5000, 2000), level_colour(11)));
  // Neither the ring on level 12 nor the frame on level 1 leaves a pixel of its colour.
  EXPECT_EQ(count_colour(levels, level_colour(12), 0), 0);
  EXPECT_EQ(count_colour(levels, level_colour(1), 0), 0);
}

TEST_F(DgnToolRender, SvgHoldsOneFigurePerLiveElementInItsLevelColour) {
  const Output made = render(make("drawing", kDrawing) + " " + path("drawing.svg") + " --width 200");
  ASSERT_EQ(made.status, 0) << made.out;
  std::ostringstream text;
  text << std::ifstream(path("drawing.svg")).rdbuf();
  const std::string svg = text.str();
  // Each figure sits in a group that carries its stroke colour: the
  // group's colour and the figure's tag, in file order.
  std::vector<std::pair<std::string, std::string>> figures;
  // Opening of a stroked group; the match ends on the '#' so the colour follows it.
  const std::string group = R"(<g fill="none" stroke="#)";
  // Searching again from at + 1 moves past this group to the next.
  for (std::size_t at = svg.find(group); at != std::string::npos; at = svg.find(group, at + 1)) {
    // group.size() - 1 steps back onto the '#', and 7 characters take '#rrggbb', the form
    // QColor::name() gives, so it compares with colour() below.
    const std::string colour = svg.substr(at + group.size() - 1, 7);
    // The first '<' after the group's own '>' opens the figure inside it.
    const std::size_t figure = svg.find('<', svg.find('>', at));
    // A tag name ends at a blank or at '>'.
    const std::size_t name_end = svg.find_first_of(" >", figure);
    const std::string tag = svg.substr(figure + 1, name_end - figure - 1);
    // A group whose next tag is its own closing '</g>' holds no figure and is skipped.
    if (tag != "/g") figures.emplace_back(colour, tag);
  }
  const auto colour = [](int level) { return level_colour(level).name().toStdString(); };
  // Five live elements: two lines as polylines, the text, and the frame shape and the ring as
  // paths; level 13's deleted line must not appear.
  const std::vector<std::pair<std::string, std::string>> expected = {{colour(10), "polyline"},
                                                                     {colour(11), "polyline"},
                                                                     {colour(14), "text"},
                                                                     {colour(1), "path"},
                                                                     {colour(12), "path"}};
  // Each pair must occur exactly once; with the size check below this finds extra or doubled
  // figures, though not their order.
  for (const auto& figure : expected) {
    EXPECT_EQ(std::count(figures.begin(), figures.end(), figure), 1) << figure.first << " " << figure.second;
  }
  EXPECT_EQ(figures.size(), expected.size()) << svg;
  // Level 10's line at its pixel positions from pixel_of: x 2000 and 8000 go to 47.2 and 152.8, y
  // 5000 to 100.
  EXPECT_NE(svg.find(R"(points="47.2,100 152.8,100 ")"), std::string::npos) << "level 10's line is not where it lies";
  EXPECT_NE(svg.find(">AB</text>"), std::string::npos);
}

TEST_F(DgnToolRender, BeforeAndAfterShowsJoinedPiecesNewChainsAndFlagsUnderALegend) {
  // Three live lines; the after file starts with the same three lines so each can be matched to
  // its counterpart by position.
  const std::string before = make("before",
                                  "line level=10 : 0 0 5000 0\n"
                                  "line level=10 : 5000 0 10000 0\n"
                                  "line level=11 : 0 8000 10000 8000\n");
  // The two level-10 pieces are deleted here and a linestring on the same level follows, as a
  // joined chain would; level 11 stays live and the level-12 ellipse is a new flag.
  const std::string after = make("after",
                                 "line level=10 deleted : 0 0 5000 0\n"
                                 "line level=10 deleted : 5000 0 10000 0\n"
                                 "line level=11 : 0 8000 10000 8000\n"
                                 "linestring level=10 : 0 2000 5000 2000 10000 2000\n"
                                 "ellipse level=12 origin=10000,2000 axes=400,400\n");
  // --before names the earlier file; the later file and then the picture follow.
  const Output made = render("--before " + before + " " + after + " " + path("changes.png") + " --width 300");
  ASSERT_EQ(made.status, 0) << made.out;
  const QImage image(QString::fromStdString(path("changes.png")));
  ASSERT_EQ(image.width(), 300);
  // Height of the legend band above the drawing.
  const int band = static_cast<int>(vornel::render::legend_height());
  // At least 75 rows must lie below the band for the drawing checks.
  ASSERT_GT(image.height(), band + 75);
  // Below the legend, each kind in its colour.
  const int drawing_top = band + 20;
  // The joined pieces, the new linestring and the unchanged level-11 line each span the width,
  // hence 100 pixels; the flag ring is small, hence 10.
  EXPECT_GT(count_colour(image, vornel::render::kJoinedColour, drawing_top), 100);
  EXPECT_GT(count_colour(image, vornel::render::kAddedColour, drawing_top), 100);
  EXPECT_GT(count_colour(image, vornel::render::kFlagColour, drawing_top), 10);
  EXPECT_GT(count_colour(image, vornel::render::kUnchangedColour, drawing_top), 100);
  // The legend's swatches above it.
  EXPECT_GT(count_colour(image.copy(0, 0, image.width(), band + 12), vornel::render::kJoinedColour, 0), 50);
}

// Each bad command must exit with its status and a single line naming the problem, and must leave
// no out.png behind.
TEST_F(DgnToolRender, EveryFailureIsOneLineWithItsStatus) {
  const std::string dgn = make("drawing", kDrawing);
  // A readable file that is not a design file.
  std::ofstream(path("text.txt")) << "not a design file\n";
  // A folder where a design file is expected.
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string words;
    int status;
    std::string message;
  };
  // Statuses here: 1 for a bad option, 2 for a design that cannot be read, 4 for a picture that
  // cannot be written.
  const std::vector<Case> cases = {
      {dgn + " " + path("out.jpg"), 1, "out.jpg: the picture must be a .png or .svg file"},
      {dgn + " " + path("out.png") + " --levels 64", 1, "--levels: not a level list"},
      {dgn + " " + path("out.png") + " --levels 3-1", 1, "--levels: not a level list"},
      {dgn + " " + path("out.png") + " --width 0", 1, "--width: not a width in pixels"},
      {dgn + " " + path("out.png") + " --width 8193", 1, "--width: not a width in pixels"},
      {dgn + " " + path("out.png") + " --width", 1, "--width: needs a value"},
      {dgn + " " + path("out.png") + " --colour 3", 1, "--colour: unknown option"},
      {path("missing.dgn") + " " + path("out.png"), 2, "missing.dgn: cannot read: No such file"},
      {path("text.txt") + " " + path("out.png"), 2, "text.txt: not a design file"},
      {path("folder") + " " + path("out.png"), 2, "folder: cannot read: is a directory"},
      {"--before " + path("missing.dgn") + " " + dgn + " " + path("out.png"), 2, "missing.dgn: cannot read"},
      {dgn + " " + path("folder/none/out.png"), 4, "out.png: cannot write"},
      // --flags takes the joiner's options as the joiner reads them.
      {dgn + " " + path("out.png") + " --flags '-X 5'", 1,
       "--flags: the joiner refuses these options: '-X' is no option of vornel"},
      {dgn + " " + path("out.png") + " --flags '-D abc,1'", 1,
       "--flags: the joiner refuses these options: -D: LEVEL 'abc' is not a whole number"},
      {dgn + " " + path("out.png") + " --flags '-L 99'", 1,
       "--flags: the joiner refuses these options: invalid level number 99"},
      {dgn + " " + path("out.png") + " --flags '-D'", 1, "--flags: the joiner refuses these options: -D needs a value"},
      {dgn + " " + path("out.png") + " --flags '60,1'", 1, "Improper command syntax - arg 60,1"},
      {dgn + " " + path("out.png") + " --flags", 1, "--flags: needs a value"},
  };
  for (const Case& c : cases) {
    const Output out = render(c.words);
    EXPECT_EQ(out.status, c.status) << c.words << "\n" << out.out;
    // The message is matched as part of the line, so the text around it is free.
    EXPECT_NE(out.out.find(c.message), std::string::npos) << c.words << "\n" << out.out;
    // Exactly one newline: the whole output is one line.
    EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 1) << c.words << "\n" << out.out;
    // No picture may be written before an error is found; the write case aims at a folder that
    // does not exist, so out.png stays absent there too.
    EXPECT_FALSE(fs::exists(path("out.png"))) << c.words;
  }
  // Each option is copied into a string per pass; dump must refuse both render-only options.
  for (const std::string option : {"--levels 10", "--flags '-D 60'"}) {
    const Output dump = run(dgntool() + " dump " + dgn + " " + option);
    EXPECT_EQ(dump.status, 1);
    // option.substr up to the first blank gives the option's name, '--levels' or '--flags'.
    EXPECT_NE(dump.out.find(option.substr(0, option.find(' ')) + ": only render takes this option"), std::string::npos)
        << dump.out;
  }
}

TEST_F(DgnToolRender, ADamagedFileIsDrawnUpToTheDamage) {
  const std::string dgn = make("drawing", kDrawing);
  // Cut inside the last element: everything before it is drawn.
  const auto size = fs::file_size(dgn);
  // The whole design is read so that a prefix of it can be copied.
  std::vector<char> bytes(size);
  std::ifstream(dgn, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  const Output dump = run(dgntool() + " dump " + dgn);
  // dump prints element positions as pos=N; the last one is taken as the start of the last
  // element.
  const std::size_t last = dump.out.rfind("pos=");
  // stoul reads the digits after 'pos=' and stops at the first non-digit; 8 bytes past that start
  // cuts the element short.
  const std::size_t cut = std::stoul(dump.out.substr(last + 4)) + 8;
  std::ofstream(path("cut.dgn"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(cut));
  const Output made = render(path("cut.dgn") + " " + path("cut.png") + " --width 200");
  // Status 3 marks a damaged file, yet the picture is still written.
  EXPECT_EQ(made.status, 3) << made.out;
  EXPECT_NE(made.out.find("runs past the end of the file"), std::string::npos) << made.out;
  const QImage image(QString::fromStdString(path("cut.png")));
  // Level 10's line, which lies before the cut, is drawn at its usual pixel.
  EXPECT_TRUE(colour_near(image, pixel_of(3500, 5000), level_colour(10)));
}

// One flag per kind: level 50 + n holds the flag at x = 1000 * (n + 1).
constexpr const char* kFlagDrawing =
    "shape level=1 : 0 0 10000 0 10000 10000 0 10000 0 0\n"
    "line level=10 : 1000 5000 9000 5000\n"
    "ellipse level=50 origin=1000,1000 axes=300,300\n"
    "ellipse level=51 origin=2000,1000 axes=300,450\n"
    "ellipse level=52 origin=3000,1000 axes=300,300\n"
    "ellipse level=53 origin=4000,1000 axes=300,360\n"
    "ellipse level=54 origin=5000,1000 axes=300,300\n"
    "ellipse level=55 origin=6000,1000 axes=225,375\n"
    "ellipse level=56 origin=7000,1000 axes=300,300\n"
    "ellipse level=57 origin=8000,1000 axes=375,300\n"
    "ellipse level=58 origin=9000,1000 axes=300,225\n";

using vornel::render::FlagKind;

// All nine kinds, in the order of levels 50 to 58 in kFlagDrawing; tests loop over it to check
// that kinds not asked for leave no trace.
constexpr std::array kAllKinds = {FlagKind::dangle,           FlagKind::overshoot,    FlagKind::multi_join,
                                  FlagKind::multiple_nodes,   FlagKind::join_point,   FlagKind::level_change,
                                  FlagKind::symbology_change, FlagKind::value_change, FlagKind::zinger};

// Reads a whole file into a string; also used on PNG files to compare their bytes.
std::string read_text(const std::string& file) {
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

// The stroke attribute as the SVG writes it, with QColor::name()'s '#rrggbb'.
std::string stroke_of(const QColor& colour) { return "stroke=\"" + colour.name().toStdString() + "\""; }

// A legend row's text up to its closing tag, so a row with another level or count does not match;
// e.g. level 50 and count 1 give '>WORDS, level 50 (1)</text>'.
std::string legend_row(FlagKind kind, int level, int count) {
  return ">" + vornel::render::flag_kind_words(kind) + ", level " + std::to_string(level) + " (" +
         std::to_string(count) + ")</text>";
}

TEST_F(DgnToolRender, EachFlagKindHasItsColourAndTheLegendNamesOnlyTheKindsShown) {
  const std::string dgn = make("flags", kFlagDrawing);
  struct Case {
    std::string words;  // after the file names
    std::vector<std::pair<FlagKind, int>> shown;
  };
  // Each case's options place flags on some of levels 50 to 58; shown lists the kind and level
  // each legend row must name.
  const std::vector<Case> cases = {
      {"--flags '-D 50,1 -OF 1,51,1 -M 52,1 -Pfdups 53,1 -J 54,1'",
       {{FlagKind::dangle, 50},
        {FlagKind::overshoot, 51},
        {FlagKind::multi_join, 52},
        {FlagKind::multiple_nodes, 53},
        {FlagKind::join_point, 54}}},
      {"--flags '-L F,55,1 -S f,,,,56,1 -NV roads,name,57,2 -W 1,1,-30,58,1'",
       {{FlagKind::level_change, 55},
        {FlagKind::symbology_change, 56},
        {FlagKind::value_change, 57},
        {FlagKind::zinger, 58}}},
      // The whole command line of a run, as the driver hands it on.
      {"--flags='-F roads.dgn -ll 10 -e 3,4 -D 50,1 -W 1,1,-30,58,1 -DB roads.db -d'",
       {{FlagKind::dangle, 50}, {FlagKind::zinger, 58}}},
      // A level that holds no flag names nothing; -O deletes the overshoots
      // that -OF would flag.
      {"--flags '-D 50,1 -J 63,1 -O 2 -OF 1,51,1'", {{FlagKind::dangle, 50}}},
      // A weeding angle above 0 looks for no zinger; the last -D counts.
      {"--flags '-W 1,1,30,58,1 -D 40,1 -D 50,1'", {{FlagKind::dangle, 50}}},
      // Levels left out of the picture leave their kinds out of the legend.
      {"--levels 1,10,52 --flags '-D 50,1 -M 52,1'", {{FlagKind::multi_join, 52}}},
  };
  for (const Case& c : cases) {
    // The extra words go after --width, so options after the file names are checked as well.
    const Output made = render(dgn + " " + path("flags.svg") + " --width 300 " + c.words);
    ASSERT_EQ(made.status, 0) << c.words << "\n" << made.out;
    EXPECT_EQ(made.out, "") << c.words;
    const std::string svg = read_text(path("flags.svg"));
    // Every kind is checked, whether the case lists it or not.
    for (const FlagKind kind : kAllKinds) {
      const auto shown = std::find_if(c.shown.begin(), c.shown.end(), [&](const auto& s) { return s.first == kind; });
      const std::string words = vornel::render::flag_kind_words(kind);
      const std::string colour = stroke_of(vornel::render::flag_kind_colour(kind));
      // A kind not shown may leave neither its words nor its stroke colour anywhere in the SVG.
      if (shown == c.shown.end()) {
        EXPECT_EQ(svg.find(words), std::string::npos) << c.words << ": " << words;
        EXPECT_EQ(svg.find(colour), std::string::npos) << c.words << ": " << words;
        continue;
      }
      // Each level in kFlagDrawing holds one ellipse, so every row counts 1.
      EXPECT_NE(svg.find(legend_row(kind, shown->second, 1)), std::string::npos) << c.words << ": " << words;
      // The flag and its legend's swatch.
      EXPECT_NE(svg.find(colour), std::string::npos) << c.words << ": " << words;
    }
  }
}

TEST_F(DgnToolRender, AFlagOfAKindIsDrawnInItsColourWhereItLiesBelowTheLegend) {
  const std::string dgn = make("flags", kFlagDrawing);
  // Dangle and multi_join both name level 50; join_point names level 54.
  const Output made = render(dgn + " " + path("flags.png") + " --width 200 --flags '-D 50,1 -M 50,1 -J 54,1'");
  ASSERT_EQ(made.status, 0) << made.out;
  const QImage image(QString::fromStdString(path("flags.png")));
  // Two rows: level 50, which two kinds share, and level 54.
  const double band = vornel::render::legend_height(2) + 2 * vornel::render::kPictureMargin;
  ASSERT_EQ(image.height(), 200 + static_cast<int>(band));
  // Top of a ring: y 1000 plus the 300 radius is 1300, i.e. pixel y band + 188 - 22.88 = band +
  // 165.12; x 5000 gives 100.
  const auto ring_top = [&](double x) { return QPointF(12 + x * 0.0176, band + 188 - 1300 * 0.0176); };
  EXPECT_TRUE(colour_near(image, ring_top(5000), vornel::render::flag_kind_colour(FlagKind::join_point)));
  // Level 50 carries two kinds, so its ring takes the shared colour and not dangle's.
  EXPECT_TRUE(colour_near(image, ring_top(1000), vornel::render::kSharedFlagLevelColour));
  EXPECT_FALSE(colour_near(image, ring_top(1000), vornel::render::flag_kind_colour(FlagKind::dangle)));
  // Flags of no kind keep their level's colour.
  EXPECT_TRUE(colour_near(image, ring_top(3000), level_colour(52)));
  // Level 10's line at (3000,5000) lies at pixel (64.8, band + 100).
  EXPECT_TRUE(colour_near(image, QPointF(12 + 3000 * 0.0176, band + 188 - 5000 * 0.0176), level_colour(10)));

  // Without --width; the legend row joins the two kinds' words with ' or '.
  const Output svg = render(dgn + " " + path("flags.svg") + " --flags '-D 50,1 -M 50,1'");
  ASSERT_EQ(svg.status, 0) << svg.out;
  EXPECT_NE(read_text(path("flags.svg"))
                .find(">" + vornel::render::flag_kind_words(FlagKind::dangle) + " or " +
                      vornel::render::flag_kind_words(FlagKind::multi_join) + ", level 50 (1)</text>"),
            std::string::npos);
}

TEST_F(DgnToolRender, WithoutFlagKindsThePictureIsDrawnByLevelAsBefore) {
  const std::string dgn = make("flags", kFlagDrawing);
  // Rendered first with no --flags, as the bytes to compare against.
  ASSERT_EQ(render(dgn + " " + path("plain.png") + " --width 200").status, 0);
  const std::string plain = read_text(path("plain.png"));
  struct Case {
    std::string flags;
    std::string warning;
  };
  // Empty options; options that place no flags, which warn; and a dangle level that holds no
  // ellipse.
  for (const Case& c : std::vector<Case>{
           {"''", ""},
           {"'-L 12 -W 1,1,30'", "dgntool: --flags: warning: these options place no flags; flags are drawn by level\n"},
           {"'-D 40,1'", ""},
       }) {
    const Output made = render(dgn + " " + path("flags.png") + " --width 200 --flags " + c.flags);
    ASSERT_EQ(made.status, 0) << c.flags << "\n" << made.out;
    EXPECT_EQ(made.out, c.warning) << c.flags;
    // The PNG must be byte for byte the plain picture.
    EXPECT_EQ(read_text(path("flags.png")), plain) << c.flags;
  }
}

TEST_F(DgnToolRender, TheChangePictureNamesTheKindsOfTheNewFlags) {
  const std::string before = make("before", "line level=10 : 0 0 10000 0\n");
  // Two flags on level 60, asked for as dangles, and one on level 62, which no option names.
  const std::string after = make("after",
                                 "line level=10 : 0 0 10000 0\n"
                                 "ellipse level=60 origin=0,0 axes=400,400\n"
                                 "ellipse level=60 origin=10000,0 axes=400,400\n"
                                 "ellipse level=62 origin=5000,0 axes=400,400\n");
  const Output made = render("--before " + before + " " + after + " " + path("changes.svg") + " --flags '-D 60,1'");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string svg = read_text(path("changes.svg"));
  // Both level-60 flags count under dangle's row.
  EXPECT_NE(svg.find(legend_row(FlagKind::dangle, 60, 2)), std::string::npos) << svg;
  // The level-62 flag falls under other flags.
  EXPECT_NE(svg.find(">other flags (1)</text>"), std::string::npos);
  // The level-10 line sits in both files, so no chain is new.
  EXPECT_NE(svg.find(">new chains (0)</text>"), std::string::npos);
  EXPECT_NE(svg.find(stroke_of(vornel::render::flag_kind_colour(FlagKind::dangle))), std::string::npos);
  // Flags of no kind keep the general flag colour.
  EXPECT_NE(svg.find(stroke_of(vornel::render::kFlagColour)), std::string::npos);
}

// The record the run driver keeps of the last completed run,
// FILE.dgn.vornel/undo/after, as a completed run leaves it, and spoilt.
class DgnToolRenderRecord : public DgnToolRender {
 protected:
  void SetUp() override {
    DgnToolRender::SetUp();
    dgn_ = make("flags", kFlagDrawing);
    // The record stores the design's canonical path, so links and relative parts are resolved
    // first.
    real_ = fs::canonical(dgn_).string();
    std::ifstream in(dgn_, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::array<char, 24> text{};
    // 'xxh64:' and 16 hex digits make 22 characters plus the terminating null, within the 24-byte
    // buffer; the hash covers all of the file's bytes.
    std::snprintf(text.data(), text.size(), "xxh64:%016" PRIx64,
                  vornel::driver::xxh64(std::as_bytes(std::span(bytes.data(), bytes.size()))));
    fingerprint_ = text.data();
  }

  // Writes `facts` as the record of a folder `folder` (mode 0700, as the
  // driver makes it).
  static void write_record(const fs::path& folder, const std::string& facts) {
    // owner_all replaces the mode with 0700 on both folders, whatever the umask gave them.
    fs::create_directories(folder / "undo");
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(folder / "undo", fs::perms::owner_all);
    std::ofstream(folder / "undo" / "after") << facts;
  }
  // Record lines in key=value form naming the command, the design's canonical path and its
  // fingerprint; options adds the run's options line, if any.
  std::string facts(const std::string& options) const {
    return "command=perl -S vornel.pl\ndesign=" + real_ + "\ndesign_fingerprint=" + fingerprint_ + "\n" + options;
  }

  std::string dgn_;
  std::string real_;
  std::string fingerprint_;
};

TEST_F(DgnToolRenderRecord, TheKindsComeFromTheRunThatLeftTheFileOnlyWhenItsRecordIsTheUsersAndMatches) {
  // The record's folder sits beside the design, named after it with .vornel added.
  const fs::path folder = dgn_ + ".vornel";
  // A second folder in the test's folder for links to point at.
  const fs::path elsewhere = dir_ / "elsewhere.vornel";
  struct Case {
    const char* name;
    std::function<void()> lay;
    std::string words;    // more of render's options
    std::string warning;  // in the one line on standard error, or none
  };
  // A record that matches: this file's path and fingerprint and a run with -D 50,1, which flags
  // level 50 as dangles.
  const std::string good = facts("options=-F flags.dgn -D 50,1\n");
  const std::vector<Case> cases = {
      {"a record of this file", [&] { write_record(folder, good); }, "", ""},
      {"a word with a blank, escaped twice",
       [&] { write_record(folder, facts("options=-F my%2520flags.dgn -D 50,1\n")); }, "", ""},
      {"--flags beside it", [&] { write_record(folder, good); }, "--flags ''", "-"},
      {"the file changed since",
       [&] {
         // Only the fingerprint is swapped, so the path still matches.
         std::string changed = good;
         write_record(folder,
                      changed.replace(changed.find(fingerprint_), fingerprint_.size(), "xxh64:0000000000000000"));
       },
       "", "is not the file that run left"},
      {"a run on another file",
       [&] {
         std::string other = good;
         // Only the design path is swapped, so the fingerprint still matches.
         write_record(folder, other.replace(other.find(real_), real_.size(), "/elsewhere/flags.dgn"));
       },
       "", "it records a run on /elsewhere/flags.dgn"},
      {"a record of an earlier version", [&] { write_record(folder, facts("")); }, "",
       "it does not record the run's options"},
      {"options the joiner refuses", [&] { write_record(folder, facts("options=-X 50\n")); }, "",
       "'-X' is no option of vornel"},
      {"a link for the record",
       [&] {
         // Creates the folders with mode 0700, then swaps the record file for a link to a good
         // record elsewhere.
         write_record(folder, "");
         fs::remove(folder / "undo" / "after");
         write_record(elsewhere, good);
         fs::create_symlink(elsewhere / "undo" / "after", folder / "undo" / "after");
       },
       "", "symbolic link"},
      {"a link for the folder",
       [&] {
         // The folder is a link to a folder holding a good record.
         write_record(elsewhere, good);
         fs::create_directory_symlink(elsewhere, folder);
       },
       "", "the run folder is a link or no folder"},
      {"a folder others can write",
       [&] {
         write_record(folder, good);
         // add keeps 0700 and grants others write and search on the folder.
         fs::permissions(folder, fs::perms::others_write | fs::perms::others_exec, fs::perm_options::add);
       },
       "", "the run folder can be written by others"},
      {"a record others can write",
       [&] {
         write_record(folder, good);
         // others_write is added on the record file alone; its folders stay 0700.
         fs::permissions(folder / "undo" / "after", fs::perms::others_write, fs::perm_options::add);
       },
       "", "it can be written by others"},
  };
  for (const Case& c : cases) {
    // Both folders are cleared before each case, so a link or mode from one case does not carry
    // into the next.
    fs::remove_all(folder);
    fs::remove_all(elsewhere);
    c.lay();
    const Output made = render(dgn_ + " " + path("flags.svg") + " " + c.words);
    // A bad record does not fail the render; it at most warns.
    ASSERT_EQ(made.status, 0) << c.name << "\n" << made.out;
    // No warning expected means the record's options were used, so the dangle row for level 50
    // must appear.
    const bool drawn_by_kind = c.warning.empty();
    EXPECT_EQ(read_text(path("flags.svg")).find(legend_row(FlagKind::dangle, 50, 1)) != std::string::npos,
              drawn_by_kind)
        << c.name;
    // '-' marks the case where --flags is given beside the record: no warning, and with empty
    // options no kind row appears.
    if (drawn_by_kind || c.warning == "-") {
      EXPECT_EQ(made.out, "") << c.name;
      continue;
    }
    EXPECT_EQ(std::count(made.out.begin(), made.out.end(), '\n'), 1) << c.name << "\n" << made.out;
    // rfind from position 0 only matches at the start: the line must begin with the tool's name
    // and the record file's path.
    EXPECT_EQ(made.out.rfind("dgntool: " + (folder / "undo" / "after").string() + ": warning: ", 0), 0U)
        << c.name << "\n"
        << made.out;
    EXPECT_NE(made.out.find(c.warning), std::string::npos) << c.name << "\n" << made.out;
  }
}

}  // namespace
