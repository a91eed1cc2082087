/*
 * Places, rewrites, reads and erases elements through an element store bound to the design file's
 * descriptor, converting between file and memory forms with the file's dimension. open_complex
 * appends a placeholder header and opens a complex. Each place while it is open marks the new
 * records as components and rewrites the header's range, total length and component count.
 * close_complex then gives the header its final type and its first component's level and
 * symbology. Only one complex can be open, and bind drops it.
 */
#include "host/editing/design_editor.h"

#include "format/convert_element.h"
#include "format/element_header.h"
#include "format/element_words.h"
#include "protocol/status.h"

namespace vornel::host::editing {

namespace {

using format::element_type;

// Only these types may join an open complex; place checks just the first built element against
// them.
bool may_be_complex_component(int type) {
  switch (type) {
    case format::element::line:
    case format::element::line_string:
    case format::element::curve:
    case format::element::arc:
    case format::element::bspline_curve:
      return true;
    default:
      return false;
  }
}

// Elements that lead a group of components in the file.
bool has_components(int type) { return format::leads_components(type); }

}  // namespace

// The buffer holds the largest element plus 16 bytes; a size reported beyond that is clipped to
// the buffer.
std::vector<std::uint8_t> to_memory_form(std::span<const std::uint8_t> file, format::Dimension dimension) {
  std::vector<std::uint8_t> memory(format::kMaxElementBytes + 16);
  const std::size_t size = format::file_to_memory(file, memory, dimension);
  memory.resize(std::min(size, memory.size()));
  return memory;
}

std::vector<std::uint8_t> to_file_form(std::span<const std::uint8_t> memory, format::Dimension dimension) {
  std::vector<std::uint8_t> file(memory.size() + 16);
  const std::size_t size = format::memory_to_file(memory, file, dimension);
  file.resize(std::min(size, file.size()));
  return file;
}

int DesignEditor::bind(int fd, format::Dimension dimension) {
  complex_.reset();
  dimension_ = dimension;
  return store_.bind(fd);
}

// Runs after the components are appended, with a complex open. Each component adds half its file
// size in words, so a 20-byte line adds 10, and the total is the header's words less the uncounted
// ones plus all component words.
int DesignEditor::add_components(const std::vector<BuiltElement>& elements) {
  OpenComplex& c = *complex_;
  for (const BuiltElement& e : elements) {
    c.component_words += static_cast<std::uint32_t>(e.file.size() / 2);
    c.range.add(e.range);
    ++c.components;
  }
  const auto total = static_cast<std::uint32_t>(c.header_file_bytes / 2 - kComplexUncountedWords + c.component_words);
  if (total > 0xFFFF) return protocol::kTooManyVertices;
  // Range (bytes 4-27) through the component count (38-39) in one write.
  std::vector<std::uint8_t> head;
  // The header is read back in file form so that only bytes 4 through 39 change, written as one
  // 36-byte patch.
  if (int s = store_.read(c.header_position, head); s != 0) return s;
  set_record_range(head, c.range);
  format::put_word(head.data(), kComplexTotalLengthOffset, static_cast<std::uint16_t>(total));
  format::put_word(head.data(), kComplexCountOffset, c.components);
  return store_.patch(c.header_position, 4, std::span(head).subspan(4, 36));
}

// With a complex open, the type and the 16-bit length limit are checked before anything is
// written, so a refused placement leaves the file untouched.
int DesignEditor::place(BuildResult built, std::uint32_t& position, std::vector<std::uint8_t>* memory) {
  if (built.status != 0) return built.status;
  if (built.elements.empty()) return protocol::kInvalidElement;
  if (complex_) {
    const int type = element_type(format::get_word(built.elements.front().file.data(), 0));
    if (!may_be_complex_component(type)) return protocol::kInvalidComplexComponent;
    // The total length of the complex must stay within its 16-bit word.
    std::uint32_t words = 0;
    for (const BuiltElement& e : built.elements) words += static_cast<std::uint32_t>(e.file.size() / 2);
    if (complex_->header_file_bytes / 2 - kComplexUncountedWords + complex_->component_words + words > 0xFFFF)
      return protocol::kTooManyVertices;
    for (BuiltElement& e : built.elements) {
      format::put_word(e.file.data(), 0,
                       static_cast<std::uint16_t>(format::get_word(e.file.data(), 0) | format::kComplexBit));
      format::put_word(e.memory.data(), 0,
                       static_cast<std::uint16_t>(format::get_word(e.memory.data(), 0) | format::kComplexBit));
    }
  }
  pending_.clear();
  for (BuiltElement& e : built.elements) pending_.push_back(std::move(e.file));
  if (int s = store_.append(pending_, position); s != 0) return s;
  // The file forms go back into the built elements because add_components takes their sizes from
  // them.
  for (std::size_t i = 0; i < pending_.size(); ++i) built.elements[i].file = std::move(pending_[i]);
  if (complex_)
    if (int s = add_components(built.elements); s != 0) return s;
  // Only the memory form of the first element is handed back.
  if (memory != nullptr) *memory = std::move(built.elements.front().memory);
  return 0;
}

int DesignEditor::place_at(BuildResult built, std::uint32_t at, std::uint32_t& position,
                           std::vector<std::uint8_t>* memory) {
  if (built.status != 0) return built.status;
  // A position at the store's end is an ordinary append, complex and all.
  if (at == store_.end()) return place(std::move(built), position, memory);
  // In place of another element: one record, same size, outside a complex.
  if (complex_ || built.elements.size() != 1 || at == 0) return protocol::kCantWriteAtPosition;
  if (int s = store_.rewrite(at, built.elements.front().file); s != 0)
    return s == protocol::kInvalidElement ? protocol::kCantWriteAtPosition : s;
  position = at;
  if (memory != nullptr) *memory = std::move(built.elements.front().memory);
  return 0;
}

int DesignEditor::open_complex(const Placement& header) {
  if (complex_) return protocol::kInvalidComplexComponent;
  // The header is built as a chain; close_complex sets its final type once the components are
  // known.
  BuildResult built = build_complex_header(format::element::complex_chain, header, dimension_);
  if (built.status != 0) return built.status;
  const std::uint32_t bytes = static_cast<std::uint32_t>(built.elements.front().file.size());
  std::uint32_t position = 0;
  pending_.assign(1, built.elements.front().file);
  if (int s = store_.append(pending_, position); s != 0) return s;
  // Starts with no components, no component words and an empty range.
  complex_ = OpenComplex{position, bytes, 0, 0, Box{}};
  return 0;
}

int DesignEditor::close_complex(std::int32_t type_word) {
  if (!complex_) return protocol::kEcmplxBeforeBcmplx;
  if (type_word != 0 && type_word != 1) return protocol::kEcmplxIllegalCode;
  const OpenComplex c = *complex_;
  // The complex is closed before anything can fail, so even a failed close leaves none open.
  complex_.reset();
  if (c.components == 0) {
    // Nothing was placed in it: the empty header goes.
    if (int deleted = store_.set_deleted(c.header_position); deleted != 0) return deleted;
    return protocol::kInvalidComplexComponent;
  }
  // The header takes its final type, and the level and symbology of its
  // first component.
  std::vector<std::uint8_t> head, component;
  if (int s = store_.read(c.header_position, head); s != 0) return s;
  // Positions are byte offsets, so the first component starts right after the header's bytes.
  if (int s = store_.read(c.header_position + c.header_file_bytes, component); s != 0) return s;
  // A type word of 1 makes a chain and 0 makes a shape; the type goes in the high byte and the
  // component's level in the low byte.
  const int type = type_word == 1 ? format::element::complex_chain : format::element::complex_shape;
  const std::uint16_t component_first = format::get_word(component.data(), 0);
  format::put_word(head.data(), 0, static_cast<std::uint16_t>((type << 8) | format::element_level(component_first)));
  format::put_word(head.data(), format::kFileSymbologyOffset,
                   format::get_word(component.data(), format::kFileSymbologyOffset));
  return store_.rewrite(c.header_position, head);
}

int DesignEditor::read(std::uint32_t position, std::vector<std::uint8_t>& out, bool raw) const {
  std::vector<std::uint8_t> file;
  if (int s = store_.read(position, file); s != 0) return s;
  out = raw ? std::move(file) : to_memory_form(file, dimension_);
  return 0;
}

int DesignEditor::rewrite(std::uint32_t position, std::span<const std::uint8_t> memory) {
  if (memory.size() < 4 || position == 0) return protocol::kCantWriteAtPosition;
  // The record length comes from the words-to-follow word; only that many bytes are converted, and
  // any bytes after them are ignored.
  const std::size_t record = format::record_size(format::get_word(memory.data(), 2));
  if (record > memory.size() || record > format::kMaxElementBytes + 16) return protocol::kInvalidElement;
  const std::vector<std::uint8_t> file = to_file_form(memory.first(record), dimension_);
  return store_.rewrite(position, file);
}

int DesignEditor::erase(std::uint32_t position, bool components) {
  if (position == 0) return protocol::kInvalidElement;  // the design header stays
  std::uint16_t first = 0;
  // set_deleted hands back the first word, whose type decides whether components follow.
  if (int s = store_.set_deleted(position, &first); s != 0) return s;
  const int type = element_type(first);
  if (!components || !has_components(type)) return 0;
  std::vector<std::uint8_t> file;
  if (int s = store_.read(position, file); s != 0) return s;
  // The components follow their header; a B-spline's parts count in words.
  std::uint32_t next = position + static_cast<std::uint32_t>(file.size());
  std::size_t remaining = 0;
  std::uint32_t words_left = 0;
  // A B-spline counts its parts as a word total taken from the long at byte 36; other leaders
  // count components.
  if (type == format::element::bspline_curve)
    words_left = format::get_file_long(file.data(), 36);
  else
    remaining = format::get_word(file.data(), kComplexCountOffset);
  // Stops at the store's end, on a read failure, or at the first record without the complex bit.
  // With 30 words left and 20-byte parts, three parts are deleted before the count reaches 0; the
  // count is clamped so it cannot wrap.
  while ((remaining > 0 || words_left > 0) && next < store_.end()) {
    std::vector<std::uint8_t> part;
    if (store_.read(next, part) != 0) break;
    if (!format::is_complex_component(format::get_word(part.data(), 0))) break;
    if (int s = store_.set_deleted(next); s != 0) return s;
    next += static_cast<std::uint32_t>(part.size());
    if (remaining > 0) --remaining;
    words_left = words_left > part.size() / 2 ? words_left - static_cast<std::uint32_t>(part.size() / 2) : 0;
  }
  return 0;
}

}  // namespace vornel::host::editing
