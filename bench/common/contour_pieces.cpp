/*
 * Builds the benchmarks' design file and work folder. contour_count fixes the number of wavy
 * lines. contour_pieces cuts each line into up to 1000 three-vertex line strings whose ends touch
 * their neighbours, then shuffles them. contour_bench reads the arguments, creates the folder and
 * writes the built file to pieces.dgn.
 */
#include "bench/common/contour_pieces.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

namespace vornel::bench {

namespace {

constexpr int kPiecesPerLine = 1000;
constexpr std::int32_t kStep = 100;  // UOR between vertices

}  // namespace

// Ceiling division by 1000 with a floor of one: 1,000,000 pieces give 1000 contours, 1001 give 2,
// and zero or negative counts still give 1.
long contour_count(long pieces) { return std::max(1L, (pieces + kPiecesPerLine - 1) / kPiecesPerLine); }

dgnmake::DesignDescription contour_pieces(long pieces) {
  using dgnmake::ElementSpec;
  using dgnmake::Point;
  dgnmake::DesignDescription d;
  const long lines = contour_count(pieces);
  d.elements.reserve(static_cast<std::size_t>(std::max(0L, pieces)));
  long made = 0;
  for (long line = 0; line < lines && made < pieces; ++line) {
    // Lines sit 5000 units apart in y and swing by at most 1500 either way, so neighbouring
    // contours stay apart.
    const auto base = static_cast<std::int32_t>(line * 5000);
    const auto y = [&](long i) {
      return base +
             static_cast<std::int32_t>(1500.0 * std::sin(static_cast<double>(i) * 0.05 + static_cast<double>(line)));
    };
    for (long piece = 0; piece < kPiecesPerLine && made < pieces; ++piece, ++made) {
      ElementSpec e;
      e.kind = dgnmake::Kind::line_string;
      e.attributes.level = line % 2 == 0 ? 10 : 11;
      // Piece p takes vertices 2p to 2p+2, so piece 0 ends at vertex 2, where piece 1 starts; k
      // pieces thus share 2k+1 vertices.
      for (long v = 2 * piece; v <= 2 * piece + 2; ++v) {
        e.points.push_back(Point{static_cast<std::int32_t>(v) * kStep, y(v), 0});
      }
      d.elements.push_back(std::move(e));
    }
  }
  // The fixed seed makes the scattered order the same on every run.
  std::mt19937 random(12345);
  std::shuffle(d.elements.begin(), d.elements.end(), random);
  return d;
}

ContourBench contour_bench(int argc, char** argv, const std::string& prefix) {
  ContourBench b;
  b.pieces = argc > 1 ? std::atol(argv[1]) : 1000000;
  // A second argument names the folder; without one, a folder tagged with the process id is made
  // and marked as the benchmark's own.
  b.own_folder = argc <= 2;
  b.work = b.own_folder ? std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()))
                        : std::filesystem::path(argv[2]);
  std::filesystem::create_directories(b.work);
  b.file = dgnmake::build_design_file(contour_pieces(b.pieces));
  std::ofstream out(b.work / "pieces.dgn", std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.file.data()), static_cast<std::streamsize>(b.file.size()));
  return b;
}

}  // namespace vornel::bench
