// sorvik INFILE OUTFILE: sorts a point list by its coordinates so that
// coincident end points become neighbours for the joiner.
//
// The input is mapped once, each line's keys are parsed once, and the lines
// are written back byte for byte in key order. Lines are not limited to a
// slot size and their number is not limited by QBT_maxverts: every line read
// is written.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "help/help_request.h"
#include "help/help_texts.h"
#include "pointlist/line_sort.h"
#include "pointlist/point_list_file.h"
#include "pointlist/sorvik/mapped_input.h"
#include "pointlist/sorvik/sorted_output.h"

namespace {

using vornel::pointlist::FileHandle;

enum ExitStatus {
  kSuccess = 0,
  kMalformedInput = 96,
  kWriteFailed = 97,
  kOutputOpenFailed = 98,
  kInputOpenFailed = 99,
  kUsage = 100,
};

long env_long(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value ? std::strtol(value, nullptr, 10) : fallback;
}

bool is_regular_file(std::FILE* file) {
  struct stat info {};
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

// The stderr line of a failure: program, file, cause.
void report_failure(const char* file, const char* what, int error) {
  std::fflush(stdout);  // after the stdout message, in a shared log too
  std::fprintf(stderr, "sorvik: %s: %s: %s\n", file, what, std::strerror(error));
}

// Collects output lines in a large block so that a million short lines cost
// a few dozen writes. The first failed write keeps its errno: buffered
// writes may fail only at the flush or the close.
class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* out) : out_(out) { block_.reserve(kBlock); }

  [[nodiscard]] bool put_line(std::string_view line) {
    if (block_.size() + line.size() + 1 > kBlock && !flush()) return false;
    block_.append(line);
    block_.push_back('\n');
    return true;
  }

  [[nodiscard]] bool flush() {
    const bool ok = std::fwrite(block_.data(), 1, block_.size(), out_) == block_.size();
    block_.clear();
    if (!ok) failed(errno);
    return ok;
  }

  // Records a failure of the stream's own flush or close.
  void failed(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::FILE* out_;
  std::string block_;
  int error_ = 0;
};

int run(int argc, char** argv) {
  if (argc != 3) {
    std::printf("\nUsage: sorvik <infile> <outfile>\n");
    return kUsage;
  }
  const char* input = argv[1];
  const char* output = argv[2];
  // A 2-D run sorts by Y, X, position; any other dimension by Y, X, Z, position.
  const int key_count = env_long("QBT_segdim", 2) == 2 ? 3 : 4;
  const long maxverts = env_long("QBT_maxverts", -1);

  std::printf("\nSorvik sorting from %s to %s\n", input, output);
  std::fflush(stdout);

  vornel::pointlist::MappedInput in;
  if (!in.open(input)) {
    const int error = errno;
    std::printf("Error opening %s", input);
    report_failure(input, "cannot open", error);
    return kInputOpenFailed;
  }
  FileHandle out;
  const auto opened = vornel::pointlist::open_sorted_output(output, in.identity(), out);
  if (opened != vornel::pointlist::OutputOpen::opened) {
    const int error = errno;
    std::printf("Error opening %s", output);
    if (opened == vornel::pointlist::OutputOpen::is_the_input) {
      std::fflush(stdout);
      std::fprintf(stderr, "sorvik: %s: the output is the input %s itself; nothing was written\n", output, input);
    }
    if (opened == vornel::pointlist::OutputOpen::failed) report_failure(output, "cannot open", error);
    return kOutputOpenFailed;
  }
  // A sort that fails part way leaves no half-written list behind. Only a
  // regular file is removed: the output may be a device or a pipe.
  const bool output_is_regular = is_regular_file(out.get());
  auto fail = [&](int status) {
    out.reset();
    if (output_is_regular) std::remove(output);
    return status;
  };

  BlockWriter writer(out.get());
  std::size_t lines = 0;
  vornel::pointlist::SortFailure failure;
  const bool sorted = vornel::pointlist::sort_lines(
      in.text(), key_count,
      [&](std::string_view line) {
        ++lines;
        return writer.put_line(line);
      },
      failure);
  if (failure.line_number != 0) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: %s: line %zu holds no point record (Y and X are required); nothing was written\n",
                 input, failure.line_number);
    return fail(kMalformedInput);
  }
  const bool written = sorted && writer.flush();
  if (!written) writer.failed(EIO);  // kept only when no write said why
  if (written && std::fflush(out.get()) != 0) writer.failed(errno);
  if (std::fclose(out.release()) != 0) writer.failed(errno);
  if (!written || writer.error() != 0) {
    std::printf("Error writing to output file");
    report_failure(output, "cannot write", writer.error());
    return fail(kWriteFailed);
  }
  if (maxverts >= 0 && lines > static_cast<std::size_t>(maxverts)) {
    std::fflush(stdout);
    std::fprintf(stderr, "sorvik: %s: warning: %zu records, more than QBT_maxverts=%ld; all were sorted\n", input,
                 lines, maxverts);
  }
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::asks_for_help))
    return vornel::help::print_help(vornel::help::kSorvikHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("sorvik");
  return run(argc, argv);
}
