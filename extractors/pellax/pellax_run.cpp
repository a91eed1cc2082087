/*
 * Runs pellax. run_pellax checks the environment, parses the options and builds a Run, whose
 * execute processes the design file first and then each reference file. process_file opens the
 * file, reads its dimension and units from the TCB, creates the outputs (for the design file only)
 * and scans it. For each element the scan delivers, process_element applies the symbology, entity,
 * type and complex filters, reads the points and hands them to write_records. B-spline components
 * come from the same scan through ScanComponents, which restarts the scan afterwards. Output
 * failures surface as PointListError and are caught in execute.
 */
#include "extractors/pellax/pellax_run.h"
#include "extractors/common/extraction_limits.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "client/connection/host_connection.h"
#include "client/reader/design_reader.h"
#include "client/session/design_file_problem.h"
#include "client/session/session.h"
#include "extractors/common/element_points.h"
#include "extractors/common/geometry_operations.h"
#include "extractors/common/output_file.h"
#include "extractors/common/point_output.h"
#include "extractors/common/settings_file.h"
#include "extractors/pellax/element_list_line.h"
#include "extractors/pellax/entity_check.h"
#include "extractors/pellax/pellax_options.h"
#include "format/bspline_components.h"
#include "format/element_header.h"
#include "format/element_position.h"
#include "format/element_vertices.h"
#include "format/element_view.h"
#include "pointlist/point_list_file.h"
#include "toolkit/complex/type12_to_verts.h"
#include "toolkit/linkage/get_mslink.h"

namespace vornel::pellax {
namespace {

// Exit codes.
constexpr int kExitUsage = -1;
constexpr int kExitInvalidArgument = -999;
constexpr int kExitEnvironment = 2;
constexpr int kExitOutput = 4;
constexpr int kExitNotOpened = 5;
constexpr int kExitScanError = 6;
constexpr int kExitDeleted = 7;
constexpr int kExitDimension = 9;
constexpr int kExitMasterUnits = 11;
constexpr int kExitUors = 12;
// Returned when a read fails while a B-spline curve's components are being gathered.
constexpr int kExitBsplinePart = 66;
constexpr int kExitVCheck = 97;

using ElementBuffer = std::array<std::uint16_t, extract::kElementWords>;

std::span<const std::uint8_t> bytes_of(const ElementBuffer& e) {
  return format::record_bytes({reinterpret_cast<const std::uint8_t*>(e.data()), e.size() * 2});
}

// Blocks are 512 bytes and words 2 bytes: block 3, word 10 is byte 1556.
std::int64_t byte_offset(const client::ScanPosition& at) {
  return std::int64_t{at.block} * 512 + std::int64_t{at.word} * 2;
}

// The scan's failure as the run has always printed it, and where and what
// the damage is on stderr.
void print_scan_error(const std::string& file, std::int16_t status, const client::ScanPosition& at) {
  std::printf("\n*** dgn get error %d ***\n", status);
  // The byte is printed as twice the word within the block.
  std::printf("at Block: %d, Byte: %d\n", static_cast<int>(at.block), static_cast<int>(at.word * 2));
  std::fflush(stdout);
  // Without a recorded cause, a generic text takes its place.
  const std::string& damage = client::reqele_failure();
  std::fprintf(stderr, "pellax: %s: %s (read status %d); the design file is unchanged\n", file.c_str(),
               damage.empty() ? "the elements cannot be read" : damage.c_str(), static_cast<int>(status));
}

// The element list file of -r: one line per element.
class ListOutput {
 public:
  // Counts one per line written; it backs the record count in the same way as the point output.
  explicit ListOutput(const std::string& path) : file_(path) {}
  void write(const std::string& line) {
    file_.write(line);
    ++count_;
  }
  void close() { file_.close(); }
  std::int64_t count() const { return count_; }

 private:
  extract::OutputFile file_;
  std::int64_t count_ = 0;
};

// The selection masks in the form dfrset takes them: each 64-bit mask as four 16-bit words.
struct ScanMasks {
  std::array<std::uint16_t, 4> levels{};
  std::array<std::uint16_t, 4> types{};
  std::uint16_t classes = 0;
};

// The low word comes first: bit 17 of the mask lands in bit 1 of word 1.
std::array<std::uint16_t, 4> mask_words(std::uint64_t mask) {
  return {static_cast<std::uint16_t>(mask), static_cast<std::uint16_t>(mask >> 16),
          static_cast<std::uint16_t>(mask >> 32), static_cast<std::uint16_t>(mask >> 48)};
}

class Run {
 public:
  // The masks are built once and kept as members, because every restart of the scan passes
  // pointers to them again.
  Run(Options options, std::string ppid) : o_(std::move(options)), ppid_(std::move(ppid)) {
    masks_.levels = mask_words(o_.selection.levels);
    masks_.types = mask_words(o_.selection.types);
    masks_.classes = o_.selection.classes;
  }

  int execute();

 private:
  int process_file(const std::string& name, bool is_design);
  int scan(bool is_design);
  // 0 to go on, or an exit code.
  int process_element(const ElementBuffer& element, const client::ScanPosition& at, bool is_design);
  class ScanComponents;
  // Strokes the B-spline curve `header` with the components the scan
  // delivers after it; false when a read failed.
  bool stroke_bspline(std::span<const std::uint8_t> header, std::vector<format::Vertex>& out);
  bool passes_symbology(const format::LineSymbology& symbology) const;
  bool handled_type(int type) const;
  void set_criteria(const client::ScanPosition* start);
  void close_outputs();
  void write_records(const ElementBuffer& element, std::int32_t position, std::int32_t file_position);
  void print_progress(std::int64_t before, std::int64_t after) const;

  Options o_;
  std::string ppid_;
  ScanMasks masks_;
  int dimension_ = 2;       // the design file's: fixes the record layout
  int file_dimension_ = 2;  // the file being read
  double uor_per_master_ = 1.0;
  extract::StrokeTolerances tolerances_;  // in UOR for the current file
  std::int32_t node_entity_ = 0;
  std::unique_ptr<extract::SettingsFile> settings_;
  std::unique_ptr<extract::PointOutput> points_;
  std::unique_ptr<ListOutput> list_;
  std::int64_t file_records_ = 0;
  // The limit is read once, when the run is built, and applies to each file's record count.
  std::optional<std::int64_t> record_limit_ = extract::record_limit_of_run();
  std::int64_t total_records_ = 0;
  // Position of the last element read. It tells a failed read where it came after, and it is
  // advanced past consumed B-spline components.
  client::ScanPosition last_position_{};
  std::string current_file_;  // the file being read, for messages
  std::vector<format::Vertex> vertices_;
};

void Run::close_outputs() {
  // Errors from closing are swallowed; this only runs after a failure, whose code is the one
  // returned.
  try {
    if (points_) points_->close();
    if (list_) list_->close();
    if (settings_) settings_->close();
  } catch (const pointlist::PointListError&) {
    // A run that already failed keeps its own status.
  }
}

bool Run::passes_symbology(const format::LineSymbology& symbology) const {
  const Selection& s = o_.selection;
  const auto [style, weight, color] = symbology;
  // Each check passes when it is off. Color uses the same word/bit split as parsing.
  const bool r_o = !s.check_colors || ((s.colors[static_cast<std::size_t>(color / 64)] >> (color % 64)) & 1U) != 0;
  const bool r_s = !s.check_styles || ((s.styles >> style) & 1U) != 0;
  const bool r_w = !s.check_weights || ((s.weights >> weight) & 1U) != 0;
  if (o_.debug) std::printf("\nr_o=%d r_s=%d r_w=%d", r_o, r_s, r_w);
  return r_o && r_s && r_w;
}

// Every type with vertices; arcs and B-spline curves when asked for.
bool Run::handled_type(int type) const {
  // Every other vertex kind is handled.
  switch (format::vertex_kind(type)) {
    case format::VertexKind::none:
      return false;
    case format::VertexKind::bspline_curve:
      return o_.stroke_bsplines;
    case format::VertexKind::arc:
      return o_.stroke_arcs;
    default:
      return true;
  }
}

void Run::set_criteria(const client::ScanPosition* start) {
  std::int16_t status = 0;
  // Restarts the scan at `start` with the same masks; its status is not checked.
  client::dfrset(start, masks_.levels.data(), masks_.types.data(), nullptr, nullptr, &masks_.classes, nullptr, nullptr,
                 &status, nullptr);
}

void Run::print_progress(std::int64_t before, std::int64_t after) const {
  // Progress prints only when the count crosses a multiple of kProgressInterval. The number
  // printed is half the record count.
  if (after / extract::kProgressInterval > before / extract::kProgressInterval) {
    std::printf("\n%6d elements identified\n", static_cast<int>(after / 2));
  }
}

// The scan as the source of a B-spline curve's components. The element that
// ends them is delivered again by the next read: the scan restarts there.
class Run::ScanComponents final : public format::ComponentSource {
 public:
  explicit ScanComponents(Run& run) : run_(run) {}

  std::optional<format::ElementView> next_record() override {
    // No more than kMaxBsplineComponents records can be taken.
    if (read_ == records_.size()) return std::nullopt;
    ElementBuffer& e = records_[read_];
    std::int32_t max_words = extract::kElementWords;
    std::int16_t status = 0;
    client::ScanPosition& at = positions_[read_];
    client::reqele(e.data(), &max_words, &status, nullptr, nullptr, nullptr, nullptr, nullptr, &at, nullptr, nullptr,
                   nullptr);
    // Statuses above end-of-design are read failures. They are reported at the last position
    // known, which is the previous component when there is one.
    if (status > client::kReqeleEndOfDesign) {
      // Every record given before this one was taken as a component.
      print_scan_error(run_.current_file_, status, read_ > 0 ? positions_[read_ - 1] : run_.last_position_);
      failed_ = true;
      return std::nullopt;
    }
    // End of design or any other nonzero status simply ends the components.
    if (status != 0) return std::nullopt;
    // read_ advances only on success, so records_[read_−1] is always the last record delivered.
    return format::ElementView(bytes_of(records_[read_++]));
  }
  // Restarts the scan at the last record delivered, the one that ended the components, so the main
  // loop reads it again. It needs read_ > 0.
  void leave(const format::ElementView&) override { run_.set_criteria(&positions_[read_ - 1]); }

  bool failed() const { return failed_; }
  const client::ScanPosition& position(std::size_t index) const { return positions_[index]; }

 private:
  Run& run_;
  std::array<ElementBuffer, format::kMaxBsplineComponents> records_{};
  std::array<client::ScanPosition, format::kMaxBsplineComponents> positions_{};
  std::size_t read_ = 0;
  bool failed_ = false;
};

bool Run::stroke_bspline(std::span<const std::uint8_t> header, std::vector<format::Vertex>& out) {
  ScanComponents source(*this);
  const format::BsplineComponents parts = format::read_bspline_components(source);
  if (source.failed()) return false;
  // The last kept component becomes the position of record, so a later failure is reported after
  // it.
  if (!parts.empty()) last_position_ = source.position(parts.size() - 1);
  std::vector<std::span<const std::uint8_t>> components;
  for (const format::ElementView& part : parts) components.push_back(part.bytes());
  // The stroke's status is ignored; the vertices are whatever it gave.
  extract::stroke_bspline_curve(header, components, tolerances_.bspline, file_dimension_, out);
  return true;
}

void Run::write_records(const ElementBuffer& element, std::int32_t position, std::int32_t file_position) {
  const std::span<const std::uint8_t> bytes = bytes_of(element);
  const format::ElementView view(bytes);
  const int type = view.type();
  const auto count = static_cast<int>(vertices_.size());
  const std::int64_t before = file_records_;

  // With -r, each element gives one list line counted as one record, with no vertex-count filter
  // and no weight.
  if (o_.element_list) {
    list_->write(element_list_line(bytes, file_position, count));
    ++file_records_;
    ++total_records_;
    print_progress(before, file_records_);
    return;
  }

  const int wt_opt = weight_option(o_);
  // A forced weight counts only when the design file is 2D.
  const bool weighted = wt_opt > 0 || (o_.forced_weighted != 0 && dimension_ == 2);
  // The vertex-count filter applies only to unweighted output.
  if (!weighted && o_.v_check > 0) {
    // The vertex-count word of line strings, shapes and curves counts their
    // control points; other elements count the points taken.
    int vertex_word = count;
    const format::VertexKind kind = format::vertex_kind(type);
    if (kind == format::VertexKind::vertex_list || kind == format::VertexKind::curve) {
      vertex_word = view.word_at(format::kVertexCountOffset);
    }
    // The element is kept only when vertex_word − 1 exceeds v_check: with -v 4, 6 vertices pass (5
    // > 4) and 5 do not.
    if (!(vertex_word - 1 > o_.v_check)) return;
  }
  extract::ElementRecords records;
  records.position = position;
  records.point_like = extract::is_point_like(type);
  records.interior = o_.interior;
  if (weighted) records.weight = o_.weights.weight_of(type, view.symbology().color, view.level());
  // The node link is read only when QBT_nodeEnt gave a positive entity number.
  if (o_.node_link && node_entity_ > 0) {
    std::int32_t link = 0;
    toolkit::get_mslink(static_cast<std::int16_t>(node_entity_), bytes, &link);
    records.node_link = link;
  }
  const int n = points_->write_element(vertices_, records);
  file_records_ += n;
  total_records_ += n;
  if (o_.debug) std::printf("\ntype %d at %d: %d vertices, weight %d", type, position, count, records.weight);
  print_progress(before, file_records_);
}

int Run::process_element(const ElementBuffer& element, const client::ScanPosition& at, bool is_design) {
  const std::span<const std::uint8_t> bytes = bytes_of(element);
  const format::ElementView view(bytes);
  const int type = view.type();
  const format::LineSymbology symbology = view.symbology();
  if (o_.debug) {
    std::printf("\nelement %d: level %d type %d style %d weight %d", static_cast<int>(total_records_), view.level(),
                type, symbology.style, symbology.weight);
  }
  // Filters run in this order: symbology, entities, type, then complex membership. The first that
  // fails skips the element with no output.
  if (!passes_symbology(symbology)) return 0;
  if (o_.selection.check_entities) {
    const bool n_e = entnum_check(bytes, o_.selection.entities, o_.selection.user_word);
    if (o_.debug) std::printf(" n_e=%d", n_e);
    if (!n_e) return 0;
  }
  if (!handled_type(type)) return 0;
  // Components of complex elements are skipped, except text nodes.
  if (view.complex_component() && type != format::element::text_node) return 0;

  const auto file_position =
      static_cast<std::int32_t>(format::ElementPosition::from_block_word(at.block, at.word).offset);
  // Reference-file elements are written with the uneditable position, but the list line still uses
  // the real offset.
  const std::int32_t position = is_design ? file_position : pointlist::kUneditablePosition;

  bool scan_failed = false;
  const extract::PointSources sources{file_position, o_.stroke_curves, tolerances_,
                                      [&](std::span<const std::uint8_t> header, std::vector<format::Vertex>& out) {
                                        // The reader's result cannot carry a scan failure, so the
                                        // callback records it in this flag instead.
                                        scan_failed = !stroke_bspline(header, out);
                                      }};
  const extract::PointsResult points = extract::read_element_points(bytes, file_dimension_, sources, vertices_);
  // A failed component read wins over every other result and ends the run.
  if (scan_failed) return kExitBsplinePart;
  if (points == extract::PointsResult::unreadable_component) return toolkit::kComponentUnreadableExit;
  if (points != extract::PointsResult::ok) {
    extract::report_element_cut_short("pellax", current_file_, byte_offset(at));
    return 0;
  }
  // Stroke statuses are not reported: the points are what the stroke gave.
  if (vertices_.empty()) {
    // The element is still passed on: write_element writes nothing for it, but -r still gives it a
    // list line with count 0.
    extract::report_element_without_vertices("pellax", current_file_, type, byte_offset(at));
  }
  write_records(element, position, file_position);
  return 0;
}

int Run::scan(bool is_design) {
  client::ScanPosition start{};
  std::int16_t status = 0;
  // Starts at the beginning of the file with the selection masks; the status is overwritten by the
  // first read.
  client::dfrset(&start, masks_.levels.data(), masks_.types.data(), nullptr, nullptr, &masks_.classes, nullptr, nullptr,
                 &status, nullptr);
  for (;;) {
    ElementBuffer element{};
    std::int32_t max_words = extract::kElementWords;
    client::ScanPosition at{};
    client::reqele(element.data(), &max_words, &status, nullptr, nullptr, nullptr, nullptr, nullptr, &at, nullptr,
                   nullptr, nullptr);
    if (status == client::kReqeleEndOfDesign) return 0;
    if (status != 0) {
      print_scan_error(current_file_, status, last_position_);
      return kExitScanError;
    }
    // Recorded before processing, so a failure while reading B-spline components is reported after
    // this element.
    last_position_ = at;
    // A deleted element among the selected ones stops the whole run.
    if (format::is_deleted(element[0])) {
      std::printf("\n\nDeleted element selected from file\nCheck input file for currency");
      return kExitDeleted;
    }
    if (const int failed = process_element(element, at, is_design); failed != 0) return failed;
    // The limit is checked against this file's records, so each file is cut separately.
    if (extract::record_limit_met(file_records_, record_limit_)) return 0;
  }
}

// Reads a TCB value; prints the failure (and the library's text with it
// when `with_text`) and returns false.
template <typename T>
bool read_tcb(const char* name, T& value, const char* failure, bool with_text) {
  // The word count comes from the type's size: a 32-bit value is 2 words.
  std::int16_t words = sizeof(T) / 2;
  std::int16_t status = 0;
  client::rdtcbasc(name, &words, &value, &status);
  if (status == 0) return true;
  std::printf(failure, status);
  if (with_text) client::prt_error(&status);
  return false;
}

int Run::process_file(const std::string& name, bool is_design) {
  current_file_ = name;
  std::printf("\n opening %s\n", name.c_str());
  std::fflush(stdout);
  std::int16_t status = 0;
  const std::int16_t mode = 1;
  client::indfpi(nullptr, name.c_str(), nullptr, nullptr, &mode, nullptr, &status, nullptr);
  if (status != 0) {
    std::printf("\nError %d in indfpi", status);
    std::fflush(stdout);
    std::fprintf(stderr, "pellax: %s\n", client::open_failure_line(name, status, client::DesignAccess::read).c_str());
    return kExitNotOpened;
  }
  std::printf("\n\n Successfully opened %s\n", name.c_str());

  std::int16_t dimension = 0;
  if (!read_tcb("NDICES", dimension, "\n*** tcb read error %d ***\n", true)) {
    client::dedfpi(nullptr);
    return kExitDimension;
  }
  // Any value other than 3 is treated as 2D.
  file_dimension_ = dimension == 3 ? 3 : 2;
  // The outputs are created only for the design file, which always comes first, so the reference
  // files write into the same outputs.
  if (is_design) {
    dimension_ = file_dimension_;
    settings_ = std::make_unique<extract::SettingsFile>(pointlist::run_settings_name(ppid_));
    settings_->write_design(dimension_, o_.design_file);
    if (o_.element_list) {
      list_ = std::make_unique<ListOutput>("list." + ppid_);
    } else {
      const int wt_opt = weight_option(o_);
      const bool weighted = wt_opt > 0 || (o_.forced_weighted != 0 && dimension_ == 2);
      // Flagged records are used only when QBT_proc is exactly "ostrel".
      const bool flagged = std::getenv("QBT_proc") != nullptr && std::string_view(std::getenv("QBT_proc")) == "ostrel";
      points_ = std::make_unique<extract::PointOutput>(
          pointlist::unsorted_list_name(ppid_), extract::choose_variant(dimension_, weighted, flagged, o_.node_link));
    }
  }
  std::int32_t subunits = 0;
  std::int32_t uors = 0;
  if (!read_tcb("EU.MU", subunits, "\n*** tcb read error %d ***", false)) {
    client::dedfpi(nullptr);
    return kExitMasterUnits;
  }
  if (!read_tcb("EU.UOR", uors, "\n*** tcb read error %d ***", false)) {
    client::dedfpi(nullptr);
    return kExitUors;
  }
  // UOR per master unit is subunits × UOR: 10 and 100 give 1000. Positive tolerances in master
  // units are scaled by it, and others keep their value.
  uor_per_master_ = static_cast<double>(subunits) * static_cast<double>(uors);
  const auto to_uor = [&](double tolerance) { return tolerance > 0 ? tolerance * uor_per_master_ : tolerance; };
  tolerances_ = {to_uor(o_.tolerances.arc), to_uor(o_.tolerances.bspline), to_uor(o_.tolerances.curve)};

  client::ScanPosition start{};
  // This call names the file and sets no masks. scan then restarts with the masks from the start
  // position.
  client::dfrset(&start, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, name.c_str(), &status, nullptr);
  int result = 0;
  if (status != 0) {
    std::printf("\n*** dgn get error %d ***\n", status);
    std::printf("at Block: %d, Byte: %d\n", 0, 0);
    std::fflush(stdout);
    // The not-a-design-file status has its own text; any other status is negated and read as an
    // errno value.
    const std::string cause = status == client::kDfrsetNotDesignFile ? "not a design file" : std::strerror(-status);
    std::fprintf(stderr, "pellax: %s: cannot start reading: %s; the design file is unchanged\n", name.c_str(),
                 cause.c_str());
    result = kExitScanError;
  } else {
    // The per-file count and last position are reset here, while total_records_ keeps adding up
    // across files.
    file_records_ = 0;
    last_position_ = {};
    result = scan(is_design);
  }
  if (result != 0) {
    // On failure the outputs are closed with what was written so far, and the file is detached.
    close_outputs();
    client::dedfpi(nullptr);
    return result;
  }
  std::printf("\n%6d elements identified\n\n", static_cast<int>(file_records_ / 2));
  client::dedfpi(nullptr);
  // The reader is reset after each file so the next file starts fresh.
  client::reset_design_reader();
  return 0;
}

int Run::execute() {
  if (o_.node_link) {
    const char* node = std::getenv("QBT_nodeEnt");
    // atoi gives 0 for text with no number, which leaves node links unread.
    node_entity_ = node != nullptr ? std::atoi(node) : 0;
  }
  std::vector<std::pair<std::string, bool>> files{{o_.design_file, true}};
  for (const std::string& reference : o_.reference_files) files.emplace_back(reference, false);
  try {
    for (const auto& [name, is_design] : files) {
      if (const int failed = process_file(name, is_design); failed != 0) return failed;
    }
    // The total is printed only when reference files were read, since otherwise it repeats the
    // design file's line.
    if (!o_.reference_files.empty()) {
      std::printf("\n%6d elements identified\n\n", static_cast<int>(total_records_ / 2));
    }
    if (points_) points_->close();
    if (list_) list_->close();
    // settings_ exists here because the design file, processed first, succeeded.
    settings_->write_count(total_records_);
    settings_->write_weight_option(weight_option(o_));
    settings_->close();
  } catch (const pointlist::PointListError& error) {
    // An output failure is printed on stdout, and the open outputs are closed before returning.
    std::printf("\n*** %s ***\n", error.what());
    close_outputs();
    client::dedfpi(nullptr);
    return kExitOutput;
  }
  return 0;
}

}  // namespace

int run_pellax(const std::string& program, const std::vector<std::string>& args) {
  std::printf("\nInterpreting QBT_pellax (version %.1f) command line arguments .....\n\n", extract::kVersion);
  const char* segpid = std::getenv("QBT_segpid");
  const char* proc = std::getenv("QBT_proc");
  // QBT_segpid must be non-empty; QBT_proc only has to be set.
  if (segpid == nullptr || *segpid == '\0' || proc == nullptr) {
    std::printf("\nQBT_segpid and QBT_proc must be set - pellax exiting\n");
    return kExitEnvironment;
  }
  client::set_task_name(program);

  Options options;
  std::string messages;
  const ParseResult parsed = parse_options(args, options, messages);
  // Parse messages are printed before the result is acted on, so usage and failure texts appear
  // before the exit.
  std::fputs(messages.c_str(), stdout);
  switch (parsed) {
    case ParseResult::usage:
      return kExitUsage;
    case ParseResult::invalid_argument:
      return kExitInvalidArgument;
    case ParseResult::bad_v_check:
      return kExitVCheck;
    case ParseResult::run:
      break;
  }
  if (options.debug) {
    for (const char* name : {"MS_FNTLB", "MS_RSRC", "MS_EXE"}) {
      const char* value = std::getenv(name);
      std::printf("\n%s=%s", name, value != nullptr ? value : "");
    }
    const Selection& s = options.selection;
    std::printf("\ntype mask %016llx level mask %016llx class mask %02x style mask %02x weight mask %08x",
                static_cast<unsigned long long>(s.types), static_cast<unsigned long long>(s.levels), s.classes,
                s.styles, s.weights);
  }
  std::printf("\nRUNNING QBT_pellax (version %.1f) .....\n", extract::kVersion);
  // The ppid derived from QBT_segpid names the settings, point list and element list files.
  Run run(std::move(options), pointlist::ppid_from_segpid(segpid));
  const int code = run.execute();
  std::fflush(stdout);
  return code;
}

}  // namespace vornel::pellax
