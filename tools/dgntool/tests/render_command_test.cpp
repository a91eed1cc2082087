// dgntool render on design files made by dgntool make: the picture's pixels
// and SVG elements lie where the elements are, in their level's colour.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/dgntool/tests/command_output.h"
#include "tools/render/design_painter.h"
#include "tools/render/legend.h"
#include "tools/render/level_palette.h"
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

QPointF pixel_of(double x, double y) { return {12 + x * 0.0176, 188 - y * 0.0176}; }

class DgnToolRender : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dgntool_render_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string make(const std::string& name, const std::string& description) {
    std::ofstream(path(name + ".txt")) << description;
    const Output made = run(dgntool() + " make " + path(name + ".txt") + " " + path(name + ".dgn"));
    EXPECT_EQ(made.status, 0) << made.out;
    return path(name + ".dgn");
  }
  static std::string dgntool() { return std::string(VORNEL_BIN_DIR) + "/dgntool"; }
  Output render(const std::string& words) { return run(dgntool() + " render " + words); }

  fs::path dir_;
};

TEST_F(DgnToolRender, PngPixelsCarryTheLevelColourWhereTheElementsLie) {
  const std::string dgn = make("drawing", kDrawing);
  const Output made = render(dgn + " " + path("all.png") + " --width 200");
  ASSERT_EQ(made.status, 0) << made.out;
  EXPECT_EQ(made.out, "");
  const QImage all(QString::fromStdString(path("all.png")));
  ASSERT_EQ(all.size(), QSize(200, 200));
  EXPECT_TRUE(colour_near(all, pixel_of(3500, 5000), level_colour(10)));
  EXPECT_TRUE(colour_near(all, pixel_of(5000, 2000), level_colour(11)));
  // The flag: its ring in its level's colour, hollow inside.
  EXPECT_TRUE(colour_near(all, pixel_of(3500, 8000), level_colour(12)));
  EXPECT_TRUE(near(all.pixel(pixel_of(3000, 8000).toPoint()), Qt::white));
  EXPECT_FALSE(colour_near(all, pixel_of(3000, 2000), level_colour(13))) << "a deleted line is drawn";
  EXPECT_GT(count_colour(all, level_colour(14), 0), 0) << "the text is not drawn";

  // Other levels left out; the frame stays where it was.
  const Output some = render("--levels 10-11 " + dgn + " " + path("some.png") + " --width=200");
  ASSERT_EQ(some.status, 0) << some.out;
  const QImage levels(QString::fromStdString(path("some.png")));
  EXPECT_TRUE(colour_near(levels, pixel_of(3500, 5000), level_colour(10)));
  EXPECT_TRUE(colour_near(levels, pixel_of(5000, 2000), level_colour(11)));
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
  const std::string group = R"(<g fill="none" stroke="#)";
  for (std::size_t at = svg.find(group); at != std::string::npos; at = svg.find(group, at + 1)) {
    const std::string colour = svg.substr(at + group.size() - 1, 7);
    const std::size_t figure = svg.find('<', svg.find('>', at));
    const std::size_t name_end = svg.find_first_of(" >", figure);
    const std::string tag = svg.substr(figure + 1, name_end - figure - 1);
    if (tag != "/g") figures.emplace_back(colour, tag);
  }
  const auto colour = [](int level) { return level_colour(level).name().toStdString(); };
  const std::vector<std::pair<std::string, std::string>> expected = {{colour(10), "polyline"},
                                                                     {colour(11), "polyline"},
                                                                     {colour(14), "text"},
                                                                     {colour(1), "path"},
                                                                     {colour(12), "path"}};
  for (const auto& figure : expected) {
    EXPECT_EQ(std::count(figures.begin(), figures.end(), figure), 1) << figure.first << " " << figure.second;
  }
  EXPECT_EQ(figures.size(), expected.size()) << svg;
  EXPECT_NE(svg.find(R"(points="47.2,100 152.8,100 ")"), std::string::npos) << "level 10's line is not where it lies";
  EXPECT_NE(svg.find(">AB</text>"), std::string::npos);
}

TEST_F(DgnToolRender, BeforeAndAfterShowsJoinedPiecesNewChainsAndFlagsUnderALegend) {
  const std::string before = make("before",
                                  "line level=10 : 0 0 5000 0\n"
                                  "line level=10 : 5000 0 10000 0\n"
                                  "line level=11 : 0 8000 10000 8000\n");
  const std::string after = make("after",
                                 "line level=10 deleted : 0 0 5000 0\n"
                                 "line level=10 deleted : 5000 0 10000 0\n"
                                 "line level=11 : 0 8000 10000 8000\n"
                                 "linestring level=10 : 0 2000 5000 2000 10000 2000\n"
                                 "ellipse level=12 origin=10000,2000 axes=400,400\n");
  const Output made = render("--before " + before + " " + after + " " + path("changes.png") + " --width 300");
  ASSERT_EQ(made.status, 0) << made.out;
  const QImage image(QString::fromStdString(path("changes.png")));
  ASSERT_EQ(image.width(), 300);
  const int band = static_cast<int>(vornel::render::legend_height());
  ASSERT_GT(image.height(), band + 75);
  // Below the legend, each kind in its colour.
  const int drawing_top = band + 20;
  EXPECT_GT(count_colour(image, vornel::render::kJoinedColour, drawing_top), 100);
  EXPECT_GT(count_colour(image, vornel::render::kAddedColour, drawing_top), 100);
  EXPECT_GT(count_colour(image, vornel::render::kFlagColour, drawing_top), 10);
  EXPECT_GT(count_colour(image, vornel::render::kUnchangedColour, drawing_top), 100);
  // The legend's swatches above it.
  EXPECT_GT(count_colour(image.copy(0, 0, image.width(), band + 12), vornel::render::kJoinedColour, 0), 50);
}

TEST_F(DgnToolRender, EveryFailureIsOneLineWithItsStatus) {
  const std::string dgn = make("drawing", kDrawing);
  std::ofstream(path("text.txt")) << "not a design file\n";
  fs::create_directories(dir_ / "folder");
  struct Case {
    std::string words;
    int status;
    std::string message;
  };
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
  };
  for (const Case& c : cases) {
    const Output out = render(c.words);
    EXPECT_EQ(out.status, c.status) << c.words << "\n" << out.out;
    EXPECT_NE(out.out.find(c.message), std::string::npos) << c.words << "\n" << out.out;
    EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 1) << c.words << "\n" << out.out;
    EXPECT_FALSE(fs::exists(path("out.png"))) << c.words;
  }
  const Output dump = run(dgntool() + " dump " + dgn + " --levels 10");
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.out.find("--levels: only render takes this option"), std::string::npos) << dump.out;
}

TEST_F(DgnToolRender, ADamagedFileIsDrawnUpToTheDamage) {
  const std::string dgn = make("drawing", kDrawing);
  // Cut inside the last element: everything before it is drawn.
  const auto size = fs::file_size(dgn);
  std::vector<char> bytes(size);
  std::ifstream(dgn, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  const Output dump = run(dgntool() + " dump " + dgn);
  const std::size_t last = dump.out.rfind("pos=");
  const std::size_t cut = std::stoul(dump.out.substr(last + 4)) + 8;
  std::ofstream(path("cut.dgn"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(cut));
  const Output made = render(path("cut.dgn") + " " + path("cut.png") + " --width 200");
  EXPECT_EQ(made.status, 3) << made.out;
  EXPECT_NE(made.out.find("runs past the end of the file"), std::string::npos) << made.out;
  const QImage image(QString::fromStdString(path("cut.png")));
  EXPECT_TRUE(colour_near(image, pixel_of(3500, 5000), level_colour(10)));
}

}  // namespace
