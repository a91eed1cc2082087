// Writes the benchmarks' contour-piece design file on its own, for checks
// that run the chain on it without timing it.
//
//   bench_pieces PIECES OUT.dgn
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/common/contour_pieces.h"
#include "tools/dgnmake/design_file_builder.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atol(argv[1]) < 1) {
    std::fprintf(stderr, "usage: bench_pieces PIECES OUT.dgn\n");
    return 1;
  }
  const std::vector<std::uint8_t> file =
      vornel::dgnmake::build_design_file(vornel::bench::contour_pieces(std::atol(argv[1])));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "bench_pieces: %s: cannot write\n", argv[2]);
    return 2;
  }
  return 0;
}
