#pragma once
// Fields of the requests that read, rewrite, delete, stroke and inquire
// about elements, shared by the library that builds them and the host that
// reads them. Elements travel in memory form.

#include "protocol/field.h"
#include "protocol/placement_requests.h"

#include <cstddef>
#include <cstdint>

namespace vornel::protocol {

// No element that a request or reply carries, in memory form, is longer
// than this: the library checks what it sends and bounds what it copies.
inline constexpr std::size_t kMaxCarriedElementBytes = 2048;

// Read at block and byte (18). The reply: the element's size in words plus
// two, its block and its byte word, then the element (memory form, or as it
// lies in the file when the raw flag is set).
struct ReadElementFields {
  Field<std::uint16_t> block{16};
  Field<std::uint16_t> byte{18};
  Field<std::int16_t> raw{20};
  std::size_t payload = 8;
  Field<std::uint16_t> reply_size{24};
  Field<std::uint16_t> reply_block{26};
  Field<std::uint16_t> reply_byte{28};
  std::size_t reply_element = 32;
};
inline constexpr ReadElementFields kReadElementFields{};

// Read (125) and rewrite (126) at a byte position of a file (0: the open
// design file). The rewrite carries the element, the read's reply has it.
struct ElementAtFields {
  Field<std::int32_t> file{16};
  Field<std::int32_t> position{20};
  std::size_t payload = 8;  // the rewrite adds the element's bytes
  std::size_t element = 24;
};
inline constexpr ElementAtFields kElementAtFields{};

// Delete at block and byte (26); with the flag 1 a complex header's
// components go with it.
struct DeleteElementFields {
  Field<std::uint16_t> block{16};
  Field<std::uint16_t> byte{18};
  Field<std::int16_t> with_components{20};
  std::size_t payload = 6;
};
inline constexpr DeleteElementFields kDeleteElementFields{};

// Batch delete (201), our own: up to kMaxBatchedDeletes byte positions, each
// deleted in turn as delete (26) would, with the components flag for all.
// Answered once every delete of the batch is stored, so the reply is the
// sync point of the deletes before it: at 24 the number of deletes that
// failed, then for each one its index in the batch and its status (two
// 16-bit words each) from 28, in batch order.
inline constexpr std::size_t kMaxBatchedDeletes = 256;
struct DeleteBatchFields {
  Field<std::int16_t> with_components{16};
  Field<std::int16_t> count{18};
  FieldArray<std::uint32_t> positions{20};
  static constexpr std::size_t payload(std::size_t count) { return 4 + 4 * count; }
  Field<std::int32_t> reply_failed{24};
  FieldArray<std::int16_t> reply_failures{28};  // index, status, index, status, ...
};
inline constexpr DeleteBatchFields kDeleteBatchFields{};

// Stroking one element (78): the most bytes of vertices wanted, an option,
// a continuation value, the tolerance and the element.
struct StrokeElementFields {
  Field<std::uint32_t> most_bytes{16};
  Field<std::int32_t> option{20};
  Field<std::int32_t> continuation{24};
  Field<double> tolerance{28};
  std::size_t element = 36;
  std::size_t payload_before_element = 24;
};
inline constexpr StrokeElementFields kStrokeElementFields{};

// Stroking a B-spline (150): the curve header and its components, each
// padded to a multiple of 8 bytes in an element area; one offset into that
// area per element.
struct StrokeBsplineFields {
  Field<std::uint32_t> most_bytes{16};
  Field<std::int32_t> option{20};
  Field<double> tolerance{24};
  FieldArray<std::int32_t> offsets{32};
  Field<std::int32_t> count{48};
  Field<std::int32_t> area_bytes{52};
  std::size_t area = 56;
  std::size_t payload_before_area = 40;
  std::size_t max_elements = 4;
};
inline constexpr StrokeBsplineFields kStrokeBsplineFields{};

// The reply of both strokes: the byte count of the vertices, the
// continuation value, the operation's result, then the vertices.
struct StrokeReplyFields {
  Field<std::int32_t> byte_count{24};
  Field<std::int32_t> continuation{28};
  Field<std::int32_t> result{32};
  std::size_t vertices = 36;
};
inline constexpr StrokeReplyFields kStrokeReply{};
// No stroke answers with more bytes of vertices than this.
inline constexpr std::uint32_t kMaxStrokeBytes = 8192;
// The vertex buffer the tools hand to both strokes, and the most bytes they
// ask for; the host lowers a larger size to kMaxStrokeBytes.
inline constexpr std::uint32_t kStrokeBufferBytes = 11120;

// Text inquiry (25) on a text element carried from offset 16. The reply:
// the character count and the enter-data field count; the rotation in
// degrees (2-D) or the row-major rotation matrix (3-D); the level; the text
// parameters; the text symbology; the origin (two or three values); the
// characters.
struct TextInquiryFields {
  std::size_t element = 16;
  Field<std::int16_t> character_count{24};
  Field<std::int16_t> field_count{26};
  FieldArray<double> rotation{32};
  Field<std::int16_t> level{104};
  TextParameterFields parameters = text_parameter_fields(108);
  TextSymbologyFields symbology = text_symbology_fields(124);
  FieldArray<std::int32_t> origin{140};
  std::size_t characters = 152;
};
inline constexpr TextInquiryFields kTextInquiryFields{};

}  // namespace vornel::protocol
