/*
 * Converts PointRecord values to and from the fixed-column text lines of a point list. Formatting
 * appends columns through LineWriter into a caller's buffer of kMaxRecordLength bytes, choosing
 * them by the layout's dimension and kind; parsing walks blank-separated fields with FieldCursor
 * and reads each as a 32-bit integer in the same column order. The nominal and shortest line
 * lengths of each layout and the message of each parse error come from the same layout rules. The
 * parser writes the caller's record only after the whole line has been read.
 */
#include "pointlist/point_record.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace vornel::pointlist {
namespace {

// Writes fixed-width columns into a line buffer, byte for byte as printf's
// "%W.Pd" would, without parsing a format per field: formatting is most of
// an extractor's time. The buffer is sized for the widest record, and every
// int32 fits its column or overflows it by at most a few characters.
class LineWriter {
 public:
  explicit LineWriter(std::span<char, kMaxRecordLength> out) : out_(out) {}

  // `value` right-aligned in `width` characters, with at least `digits`
  // digits (zeros after the sign); wider values take the room they need.
  void put_int(std::int32_t value, std::size_t width, std::size_t digits = 1) {
    // Slot 0 is kept free for the sign so it can be placed without moving the digits.
    std::array<char, 16> text;  // sign, zero padding and ten digits
    // Negating in unsigned arithmetic handles INT32_MIN, whose magnitude 2147483648 does not fit
    // int32.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char* const digits_start = text.data() + 1;
    const char* const end = std::to_chars(digits_start, text.data() + text.size(), magnitude).ptr;
    std::size_t length = static_cast<std::size_t>(end - digits_start);
    char* first = digits_start;
    // For example, value -7 with width 12 and digits 2: "7" becomes "07", the sign gives "-07",
    // and nine blanks pad it to twelve.
    if (length < digits) {
      // Precision is at most a couple of digits, so the zeros go in front by shifting.
      const std::size_t zeros = digits - length;
      std::memmove(digits_start + zeros, digits_start, length);
      std::memset(digits_start, '0', zeros);
      length = digits;
    }
    // The sign goes ahead of the zero padding, where printf puts it.
    if (value < 0) {
      *--first = '-';
      ++length;
    }
    // A value longer than its width gets no padding and is never cut.
    if (length < width) put_fill(' ', width - length);
    put_text(std::string_view(first, length));
  }

  // A blank, then the column.
  void put_column(std::int32_t value, std::size_t width, std::size_t digits = 1) {
    put_text(" ");
    put_int(value, width, digits);
  }

  // Writes without a bounds check; the whole line must stay within the buffer.
  void put_text(std::string_view text) {
    std::memcpy(out_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  std::size_t size() const { return used_; }

 private:
  void put_fill(char c, std::size_t count) {
    std::memset(out_.data() + used_, c, count);
    used_ += count;
  }

  std::span<char, kMaxRecordLength> out_;
  std::size_t used_ = 0;
};

bool has_flag_column(RecordKind kind) { return kind == RecordKind::flagged || kind == RecordKind::weighted; }

}  // namespace

std::size_t format_point_record(const RecordLayout& layout, const PointRecord& record,
                                std::span<char, kMaxRecordLength> out) {
  LineWriter line(out);
  line.put_int(record.y, 12, 2);
  line.put_column(record.x, 12, 2);
  if (layout.dimension == 3) line.put_column(record.z, 12, 2);
  // Every kind but coordinates_only carries an 8-wide position column.
  if (layout.kind != RecordKind::coordinates_only) line.put_column(record.position, 8);

  if (has_flag_column(layout.kind)) {
    // Each case takes two characters, so later columns keep their place: interior writes two
    // blanks, last " 2", and single or first " 0" or " 1".
    switch (record.flag) {
      case PointFlag::interior:
        line.put_text("  ");
        break;
      case PointFlag::last:
        line.put_text(" 2");
        break;
      default:
        line.put_column(static_cast<int>(record.flag), 1);
        break;
    }
  }
  if (layout.kind == RecordKind::weighted) line.put_column(record.weight, 8);
  if (layout.kind == RecordKind::node_link) line.put_column(record.node_link, 12);
  line.put_text("\n");
  return line.size();
}

// 26 is 12 for Y, a blank, 12 for X and the line feed; each further column adds a blank and its
// width, so 2-D weighted is 26 + 9 + 2 + 9 = 46.
std::size_t record_length(const RecordLayout& layout) {
  std::size_t length = 26;  // Y, blank, X, line feed
  if (layout.dimension == 3) length += 13;
  switch (layout.kind) {
    case RecordKind::plain:
      return length + 9;
    case RecordKind::node_link:
      return length + 9 + 13;
    case RecordKind::flagged:
      return length + 9 + 2;
    case RecordKind::weighted:
      return length + 9 + 2 + 9;
    case RecordKind::coordinates_only:
      return length;
  }
  return length;
}

// Each field needs one character plus the blank or line feed after it: 2-D flagged has three
// fields (Y, X, position), so "1 2 3\n" gives 6.
std::size_t shortest_record_length(const RecordLayout& layout) {
  std::size_t fields = layout.dimension == 3 ? 3 : 2;
  if (layout.kind != RecordKind::coordinates_only) ++fields;  // position
  if (layout.kind == RecordKind::weighted) ++fields;
  if (layout.kind == RecordKind::node_link) ++fields;
  return 2 * fields;
}

std::string_view describe(ParseError error) {
  switch (error) {
    case ParseError::none:
      return "no error";
    case ParseError::missing_field:
      return "too few fields for this point list";
    case ParseError::bad_number:
      return "a field is not a whole number";
    case ParseError::out_of_range:
      return "a number is out of range";
    case ParseError::trailing_text:
      return "unexpected text after the last field";
  }
  return "unknown error";
}

namespace {

// Splits a line into blank-separated fields without copying.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : rest_(line) {}

  bool next(std::string_view& field) {
    skip_blanks();
    if (rest_.empty()) return false;
    std::size_t end = 0;
    while (end < rest_.size() && !is_blank(rest_[end])) ++end;
    field = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return true;
  }

  // Counts on a copy so the cursor itself does not move; the cost grows with the rest of the line.
  std::size_t remaining_fields() const {
    FieldCursor copy = *this;
    std::size_t count = 0;
    std::string_view ignored;
    while (copy.next(ignored)) ++count;
    return count;
  }

 private:
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void skip_blanks() {
    while (!rest_.empty() && is_blank(rest_.front())) rest_.remove_prefix(1);
  }
  std::string_view rest_;
};

ParseError read_int(FieldCursor& cursor, std::int32_t& value) {
  std::string_view field;
  if (!cursor.next(field)) return ParseError::missing_field;
  const char* first = field.data();
  const char* last = field.data() + field.size();
  // from_chars does not accept a leading '+', so it is skipped by hand; a lone "+" then fails as
  // bad_number.
  if (first != last && *first == '+') ++first;
  // Values past 64 bits come back from from_chars as out of range; values that fit 64 bits but not
  // 32 are caught by the check below.
  std::int64_t wide = 0;
  const auto [end, ec] = std::from_chars(first, last, wide);
  if (ec == std::errc::result_out_of_range) return ParseError::out_of_range;
  // Text after the digits, as in "12a", makes the field bad_number.
  if (ec != std::errc() || end != last) return ParseError::bad_number;
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
    return ParseError::out_of_range;
  value = static_cast<std::int32_t>(wide);
  return ParseError::none;
}

}  // namespace

ParseError parse_point_record(const RecordLayout& layout, std::string_view line, PointRecord& record) {
  FieldCursor cursor(line);
  PointRecord parsed;
  ParseError error = ParseError::none;
  // Once one read fails, later reads are skipped, so the first error on the line is the one
  // reported.
  auto read = [&](std::int32_t& value) {
    if (error == ParseError::none) error = read_int(cursor, value);
  };

  read(parsed.y);
  read(parsed.x);
  if (layout.dimension == 3) read(parsed.z);
  if (layout.kind != RecordKind::coordinates_only) read(parsed.position);

  // Weighted needs a flag and a weight after the position, flagged only a flag: for weighted "100
  // 200 5 7", one field remains, fewer than two, so the flag is interior and 7 is read as the
  // weight.
  if (error == ParseError::none && has_flag_column(layout.kind)) {
    // An interior vertex leaves the flag column blank, which shows only as
    // one field fewer.
    const std::size_t full = layout.kind == RecordKind::weighted ? 2 : 1;
    if (cursor.remaining_fields() < full) {
      parsed.flag = PointFlag::interior;
    } else {
      std::int32_t flag = 0;
      read(flag);
      // Only 0 to 2 may be written; interior is expressed by leaving the column out.
      if (error == ParseError::none && (flag < 0 || flag > 2)) error = ParseError::out_of_range;
      parsed.flag = static_cast<PointFlag>(flag);
    }
  }
  if (layout.kind == RecordKind::weighted) read(parsed.weight);
  if (layout.kind == RecordKind::node_link) read(parsed.node_link);

  if (error != ParseError::none) return error;
  // Extra fields fail the line, and on any error the caller's record is left as it was.
  if (cursor.remaining_fields() != 0) return ParseError::trailing_text;
  record = parsed;
  return ParseError::none;
}

}  // namespace vornel::pointlist
