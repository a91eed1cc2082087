/*
 * Reads an element list file, opens the design file named by its first record, then walks the
 * element references that follow and writes each element's points to the run's unsorted point
 * list. run_quillet checks the environment and parses the options; Run::execute opens the list and
 * the design file, and loop drives next_element, points_of and PointOutput::write_element in turn.
 * A B-spline curve draws its components from the same list through ListComponents, which may read
 * one element too many and park it in pending_ for the loop's next turn. At the end the record
 * count, and on a full pass the weight option, go to the settings file.
 */
#include "extractors/quillet/quillet_run.h"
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
#include "client/listfile/element_list.h"
#include "client/reader/design_reader.h"
#include "client/session/design_file_problem.h"
#include "client/session/session.h"
#include "extractors/common/element_points.h"
#include "extractors/common/geometry_operations.h"
#include "extractors/common/point_output.h"
#include "extractors/common/settings_file.h"
#include "extractors/quillet/quillet_options.h"
#include "format/bspline_components.h"
#include "format/element_header.h"
#include "format/element_position.h"
#include "format/element_vertices.h"
#include "format/element_view.h"
#include "format/element_words.h"
#include "pointlist/point_list_file.h"
#include "toolkit/complex/type12_to_verts.h"

namespace vornel::quillet {
namespace {

// Each fetch may fill the whole buffer, while ListComponents copies the k-th component to word
// kElementWords*k, so the last component gets only what is left of these words.
constexpr std::int32_t kFetchWords = 3120;  // the element and three B-spline components
// List records are read with this as their maximum; a longer record is reported as truncated and
// only these bytes are kept.
constexpr std::int32_t kListRecordBytes = 72;
constexpr std::size_t kNameOffset = 8;

// Exit codes.
constexpr int kExitInvalidArgument = -999;
constexpr int kExitNodeOptions = -99;
constexpr int kExitListNotOpened = 1;
constexpr int kExitCriteria = 2;
constexpr int kExitEnvironment = 3;
constexpr int kExitNoFileSpecification = 4;
constexpr int kExitNotOpened = 5;
constexpr int kExitFetch = 6;
constexpr int kExitDeleted = 7;
// Codes 9, 11 and 12 come from open_design's three control-block reads, in that order.
constexpr int kExitDimension = 9;
constexpr int kExitMasterUnits = 11;
constexpr int kExitUors = 12;
// Returned only by run_quillet, when a PointListError escapes the run.
constexpr int kExitOutput = 13;

// The element in hand and up to three B-spline components, back to back.
using ElementBuffer = std::array<std::uint16_t, kFetchWords>;
using ListRecord = std::array<std::uint8_t, kListRecordBytes>;

// Views `room` 16-bit words as room*2 bytes and hands that view to format::record_bytes.
std::span<const std::uint8_t> element_bytes(const std::uint16_t* words, std::size_t room) {
  return format::record_bytes({reinterpret_cast<const std::uint8_t*>(words), room * 2});
}

// Reads the block from word offset 8 and the byte from offset 10 of the list record; a byte of
// kBlockBytes+4 is taken as 4.
std::int32_t reference_position(const ListRecord& reference) {
  const std::uint32_t block = format::get_word(reference.data(), 8);
  const std::uint32_t byte = format::get_word(reference.data(), 10);
  // A byte word beyond the block is taken within it.
  return static_cast<std::int32_t>(format::ElementPosition::from_block_byte(block, byte % format::kBlockBytes).offset);
}

// The design file name of a file specification record: from byte 8 up to
// its first zero byte, or to the end of what was read.
std::string specification_name(const ListRecord& record) {
  // strnlen stops at 64 bytes (72 minus 8), so a name with no zero byte takes all of them.
  const char* text = reinterpret_cast<const char*>(record.data() + kNameOffset);
  return std::string(text, strnlen(text, record.size() - kNameOffset));
}

// Holds one run's state; execute is called once, opening the list and the design file before loop
// reads any element.
class Run {
 public:
  Run(Options options, std::string ppid) : o_(std::move(options)), ppid_(std::move(ppid)) {}
  int execute(extract::SettingsFile& settings);

 private:
  int open_design(extract::SettingsFile& settings);
  int loop(extract::SettingsFile& settings);
  // Reads the next element into the buffer: 0, or the list status that ends
  // the loop; a fetch failure sets `exit_code`.
  std::int16_t next_element(ListRecord& reference, int& exit_code);
  int fetch(const ListRecord& reference, std::uint16_t* into);
  int points_of(int kind, std::span<const std::uint8_t> element, const ListRecord& reference);
  class ListComponents;
  // Strokes the B-spline curve `header` with the components that follow it
  // in the list; 0, or the exit code of a failed fetch.
  int stroke_bspline(std::span<const std::uint8_t> header, std::vector<format::Vertex>& out);
  std::int16_t read_reference(ListRecord& reference);
  void close_all();

  Options o_;
  std::string ppid_;
  // Set by io_ulfopr and passed to every later list call.
  std::int16_t list_id_ = 0;
  // Starts as the file specification type so that the first get returns the design file's record;
  // execute then switches it to element references, relying on the list reading it through its
  // address.
  std::uint8_t record_type_ = client::kUlfFileSpecification;  // read by the list through its address
  std::string design_file_;
  // 2 unless the design file's control block reports 3.
  int dimension_ = 2;
  // The options' tolerances converted to UORs by open_design.
  extract::StrokeTolerances tolerances_;
  std::unique_ptr<extract::PointOutput> points_;
  ElementBuffer element_{};
  std::optional<std::pair<ElementBuffer, ListRecord>> pending_;  // fetched during a look-ahead
  bool list_ended_ = false;                                      // the look-ahead met the end of the list
  std::vector<format::Vertex> vertices_;
  // True only when QBT_proc is exactly "ostrel"; it helps choose the output variant.
  bool flagged_ = false;
  // Taken once when the run is built; loop stops early once the written count meets it.
  std::optional<std::int64_t> record_limit_ = extract::record_limit_of_run();
};

// Swallows PointListError so that an exit code already chosen is not replaced by kExitOutput; the
// settings file is left for the caller to close.
void Run::close_all() {
  std::int16_t status = 0;
  client::io_ulfcls(&list_id_, &status);
  try {
    if (points_) points_->close();
  } catch (const pointlist::PointListError&) {
  }
}

// A truncated record counts as a success after a warning, so the caller sees only its first 72
// bytes.
std::int16_t Run::read_reference(ListRecord& reference) {
  std::int16_t status = 0;
  const std::int32_t max_bytes = kListRecordBytes;
  client::io_ulfget(&list_id_, &max_bytes, reference.data(), &status);
  if (status == client::kUlfTruncated) {
    std::printf("\n*** warning ulf record truncated ***");
    status = 0;
  }
  return status;
}

// On failure the listed position goes to stdout and one line to stderr, using the reader's failure
// text or a generic one when that is empty.
int Run::fetch(const ListRecord& reference, std::uint16_t* into) {
  std::int16_t status = 0;
  const std::int32_t max_words = kFetchWords;
  client::io_ulfgte(&list_id_, reference.data(), &max_words, into, &status);
  if (status == 0) return 0;
  const format::ElementPosition position{reference_position(reference)};
  std::printf("\n*** dgn get error %d ***\n", status);
  std::printf("at Block: %d, Byte: %d\n", static_cast<int>(position.block()), static_cast<int>(position.byte()));
  std::fflush(stdout);
  const std::string& damage = client::reqele_failure();
  std::fprintf(stderr, "quillet: %s: %s (listed element at block %d, byte %d); the design file is unchanged\n",
               design_file_.c_str(), damage.empty() ? "the element cannot be read" : damage.c_str(),
               static_cast<int>(position.block()), static_cast<int>(position.byte()));
  return kExitFetch;
}

// A parked element comes first: element[1]+2 words are copied, capped at kElementWords, so a
// header word of 10 copies 12 words. A fetch failure still returns 0, which is why loop tests
// exit_code before the status.
std::int16_t Run::next_element(ListRecord& reference, int& exit_code) {
  if (pending_) {
    const auto& [element, record] = *pending_;
    const std::size_t words = std::min<std::size_t>(std::size_t{element[1]} + 2, extract::kElementWords);
    std::copy_n(element.begin(), words, element_.begin());
    reference = record;
    pending_.reset();
    return 0;
  }
  // The look-ahead already consumed the end of the list, so no further read is made.
  if (list_ended_) return client::kUlfEndOfList;
  const std::int16_t status = read_reference(reference);
  if (status != 0) return status;
  exit_code = fetch(reference, element_.data());
  return 0;
}

// The element list as the source of a B-spline curve's components: each
// goes into the next record of the element buffer; the element that ends
// them waits for its own turn.
class Run::ListComponents final : public format::ComponentSource {
 public:
  explicit ListComponents(Run& run) : run_(run) {}

  // Stops after kMaxBsplineComponents or after a failed fetch; only an end-of-list status sets
  // list_ended_, and other list errors just end the components.
  std::optional<format::ElementView> next_record() override {
    if (read_ == format::kMaxBsplineComponents || failed_ != 0) return std::nullopt;
    reference_ = {};
    const std::int16_t list_status = run_.read_reference(reference_);
    if (list_status != 0) {
      run_.list_ended_ = list_status == client::kUlfEndOfList;
      return std::nullopt;
    }
    // Clears the last fetch so that nothing from it reaches the buffer or pending_.
    fetched_.fill(0);
    failed_ = run_.fetch(reference_, fetched_.data());
    if (failed_ != 0) return std::nullopt;
    // read_ is incremented first, so the first component lands at kElementWords and the curve
    // header at word 0 stays intact.
    const std::size_t offset = extract::kElementWords * ++read_;
    const std::size_t room = run_.element_.size() - offset;
    std::uint16_t* slot = run_.element_.data() + offset;
    std::copy_n(fetched_.begin(), std::min<std::size_t>(std::size_t{fetched_[1]} + 2, room), slot);
    return format::ElementView(element_bytes(slot, room));
  }
  // The record that ended the components is parked with its reference, so next_element returns it
  // before reading the list again.
  void leave(const format::ElementView&) override { run_.pending_.emplace(fetched_, reference_); }

  int failed() const { return failed_; }

 private:
  Run& run_;
  ElementBuffer fetched_{};
  ListRecord reference_{};
  std::size_t read_ = 0;
  int failed_ = 0;
};

// A fetch failure wins over everything else; a curve with no components yields no points rather
// than an error.
int Run::stroke_bspline(std::span<const std::uint8_t> header, std::vector<format::Vertex>& out) {
  ListComponents source(*this);
  const format::BsplineComponents parts = format::read_bspline_components(source);
  if (source.failed() != 0) return source.failed();
  if (parts.empty()) {
    out.clear();
    return 0;
  }
  std::vector<std::span<const std::uint8_t>> components;
  for (const format::ElementView& part : parts) components.push_back(part.bytes());
  extract::stroke_bspline_curve(header, components, tolerances_.bspline, dimension_, out);
  return 0;
}

// The lambda records a fetch failure from the curve stroke, since read_element_points itself does
// not carry it back.
int Run::points_of(int kind, std::span<const std::uint8_t> element, const ListRecord& reference) {
  const std::int32_t position = reference_position(reference);
  int fetch_failed = 0;
  const extract::PointSources sources{position, true, tolerances_,
                                      [&](std::span<const std::uint8_t> header, std::vector<format::Vertex>& out) {
                                        fetch_failed = stroke_bspline(header, out);
                                      }};
  const extract::PointsResult points = extract::read_element_points(element, dimension_, sources, vertices_);
  // Order of checks: a fetch failure ends the run first, then an unreadable component with its own
  // exit code; any other non-ok result is reported and the element's points are cleared, and the
  // run goes on.
  if (fetch_failed != 0) return fetch_failed;
  if (points == extract::PointsResult::unreadable_component) return toolkit::kComponentUnreadableExit;
  if (points != extract::PointsResult::ok) {
    extract::report_element_cut_short("quillet", design_file_, position);
    vertices_.clear();
    return 0;
  }
  // Stroke statuses are not reported: the points are what the stroke gave.
  if (vertices_.empty()) extract::report_element_without_vertices("quillet", design_file_, kind, position);
  return 0;
}

// count is the sum of what write_element returns; progress lines show count/2.
int Run::loop(extract::SettingsFile& settings) {
  std::int64_t count = 0;
  for (;;) {
    ListRecord reference{};
    int exit_code = 0;
    const std::int16_t status = next_element(reference, exit_code);
    if (exit_code != 0) {
      close_all();
      settings.close();
      client::dedfpi(nullptr);
      return exit_code;
    }
    if (status != 0) {
      if (status != client::kUlfEndOfList) std::printf("\n*** ulf-get error %d ***\n", status);
      break;
    }
    const std::span<const std::uint8_t> element = element_bytes(element_.data(), extract::kElementWords);
    const format::ElementView view(element);
    if (view.deleted()) {
      std::printf("\n\nDeleted element found in list file\nCheck input file for currency");
      client::dedfpi(nullptr);
      return kExitDeleted;
    }
    const int type = view.type();
    // Types with no vertex kind and complex components are skipped here, so they write nothing and
    // do not count.
    if (format::vertex_kind(type) == format::VertexKind::none) continue;
    if (view.complex_component()) continue;
    if (const int failed = points_of(type, element, reference); failed != 0) {
      close_all();
      client::dedfpi(nullptr);
      return failed;
    }
    extract::ElementRecords records;
    records.position = reference_position(reference);
    records.point_like = extract::is_point_like(type);
    // A weight is written only when a weight option was given, looked up from type, color and
    // level.
    if (o_.weights.option() != extract::WeightOption::none) {
      records.weight = static_cast<std::int16_t>(o_.weights.weight_of(type, view.symbology().color, view.level()));
    }
    const std::int64_t before = count;
    count += points_->write_element(vertices_, records);
    // Prints when count crosses a multiple of kProgressInterval: a count going from
    // kProgressInterval-1 to kProgressInterval+1 gives quotients 0 and 1.
    if (count / extract::kProgressInterval > before / extract::kProgressInterval) {
      std::printf("\n%6d elements identified\n", static_cast<int>(count / 2));
    }
    // An early stop writes the count but not the weight option, which only a full pass records.
    if (extract::record_limit_met(count, record_limit_)) {
      std::int16_t list_status = 0;
      client::io_ulfcls(&list_id_, &list_status);
      client::dedfpi(nullptr);
      points_->close();
      settings.write_count(count);
      settings.close();
      return 0;
    }
  }
  std::printf("\n%6d elements identified\n\n", static_cast<int>(count / 2));
  std::int16_t list_status = 0;
  client::io_ulfcls(&list_id_, &list_status);
  points_->close();
  settings.write_count(count);
  settings.write_weight_option(static_cast<int>(o_.weights.option()));
  settings.close();
  client::dedfpi(nullptr);
  return 0;
}

// The dimension is written to settings before the unit reads, so a later units failure still
// leaves it there.
int Run::open_design(extract::SettingsFile& settings) {
  std::printf("\n opening %s\n", design_file_.c_str());
  std::fflush(stdout);
  std::int16_t status = 0;
  const std::int16_t mode = 1;
  client::indfpi(nullptr, design_file_.c_str(), nullptr, nullptr, &mode, nullptr, &status, nullptr);
  if (status != 0) {
    std::printf("\nError %d in indfpi\n", status);
    std::fflush(stdout);
    std::fprintf(stderr, "quillet: %s\n",
                 client::open_failure_line(design_file_, status, client::DesignAccess::read).c_str());
    return kExitNotOpened;
  }
  std::printf("\n successfully opened %s\n", design_file_.c_str());

  std::int16_t words = 1;
  std::int16_t dimension = 0;
  client::rdtcbasc("NDICES", &words, &dimension, &status);
  if (status != 0) {
    std::printf("\n*** tcb read error %d ***", status);
    return kExitDimension;
  }
  // Any value other than 3, including 0, is taken as 2D.
  dimension_ = dimension == 3 ? 3 : 2;
  settings.write_design(dimension_, design_file_);
  std::int32_t subunits = 0;
  std::int32_t uors = 0;
  words = 2;
  client::rdtcbasc("EU.MU", &words, &subunits, &status);
  if (status != 0) {
    std::printf("\n*** tcb read error %d ***", status);
    return kExitMasterUnits;
  }
  client::rdtcbasc("EU.UOR", &words, &uors, &status);
  if (status != 0) {
    std::printf("\n*** tcb read error %d ***", status);
    return kExitUors;
  }
  // The factor is a 32-bit integer: wider products wrap as they always did,
  // computed without undefined overflow.
  const auto factor =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(subunits) * static_cast<std::uint32_t>(uors));
  // Only positive tolerances are scaled: with 10 subunits and 100 UORs the factor is 1000 and 0.5
  // becomes 500; zero and negative values pass through unchanged.
  const auto to_uor = [&](double t) { return t > 0 ? t * factor : t; };
  tolerances_ = {to_uor(o_.tolerances.arc), to_uor(o_.tolerances.bspline), to_uor(o_.tolerances.curve)};
  return 0;
}

// The first record must be the file specification; if it is missing the list is closed and exit
// code 4 returned before any design file is opened.
int Run::execute(extract::SettingsFile& settings) {
  std::int16_t status = 0;
  client::io_ulfopr(&list_id_, o_.list_file.c_str(), &status);
  if (status != 0) {
    std::printf("\n*** ulf file - %s - opening error %d ***\n", o_.list_file.c_str(), status);
    return kExitListNotOpened;
  }
  const std::int16_t selector = 0;
  const std::int16_t one = 1;
  client::io_ulfcri(&list_id_, &selector, &one, &record_type_, &status);
  if (status != 0) {
    std::printf("\n*** ulf criteria error %d ***\n", status);
    return kExitCriteria;
  }
  ListRecord specification{};
  const std::int32_t max_bytes = kListRecordBytes;
  client::io_ulfget(&list_id_, &max_bytes, specification.data(), &status);
  if (status != 0) {
    if (status != client::kUlfEndOfList) {
      std::printf("\n*** ulf-get error %d on initial read ***\n", status);
    }
    client::io_ulfcls(&list_id_, &status);
    return kExitNoFileSpecification;
  }
  design_file_ = specification_name(specification);
  if (const int failed = open_design(settings); failed != 0) return failed;

  record_type_ = client::kUlfElementReference;
  flagged_ = std::getenv("QBT_proc") != nullptr && std::string_view(std::getenv("QBT_proc")) == "ostrel";
  extract::OutputVariant variant;
  // An "E" value for -O overrides choose_variant, giving coordinates-only records whatever weights
  // or flag were set.
  if (o_.coordinates_only) {
    variant = {dimension_, pointlist::RecordKind::coordinates_only};
  } else {
    variant = extract::choose_variant(dimension_, o_.weights.option() != extract::WeightOption::none, flagged_, false);
  }
  points_ = std::make_unique<extract::PointOutput>(pointlist::unsorted_list_name(ppid_), variant);
  return loop(settings);
}

}  // namespace

// QBT_segpid must be non-empty, while QBT_proc only has to exist.
int run_quillet(const std::string& program, const std::vector<std::string>& args) {
  const char* segpid = std::getenv("QBT_segpid");
  const char* proc = std::getenv("QBT_proc");
  if (segpid == nullptr || *segpid == '\0' || proc == nullptr) {
    std::printf("\nQBT_segpid and QBT_proc must be set - quillet exiting\n");
    return kExitEnvironment;
  }
  client::set_task_name(program);
  const std::string ppid = pointlist::ppid_from_segpid(segpid);
  int code = 0;
  try {
    // Built before options are parsed, so a PointListError from creating it is also caught below.
    extract::SettingsFile settings(pointlist::run_settings_name(ppid));
    Options options;
    std::string messages;
    const ParseResult parsed = parse_options(args, options, messages);
    // Parse messages print before the result is acted on, so a rejected command line still shows
    // its reason.
    std::fputs(messages.c_str(), stdout);
    if (parsed == ParseResult::invalid_argument) return kExitInvalidArgument;
    if (parsed == ParseResult::node_options) return kExitNodeOptions;
    std::printf("\nRUNNING QBT_quillet (version %.1f) .....\n", extract::kVersion);
    Run run(std::move(options), ppid);
    code = run.execute(settings);
  } catch (const pointlist::PointListError& error) {
    std::printf("\n*** %s ***\n", error.what());
    // Releases the design file after an output error, whether or not it was opened.
    client::dedfpi(nullptr);
    code = kExitOutput;
  }
  std::fflush(stdout);
  return code;
}

}  // namespace vornel::quillet
