#pragma once
// Fields of the requests that place elements, shared by the library that
// builds them and the host that reads them.
//
// Every placement ends in an attribute area: a 16-bit word count, then the
// linkage words. The record always reaches past that area's count word,
// whatever the request's base payload.

#include "protocol/field.h"
#include "protocol/request_codes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vornel::protocol {

// The symbology record: class (low 4 bits used), line style, weight, color.
struct SymbologyFields {
  Field<std::int32_t> element_class;
  Field<std::int16_t> style, weight, color;
};
constexpr SymbologyFields symbology_fields(std::size_t at) { return {{at}, {at + 4}, {at + 6}, {at + 8}}; }
inline constexpr std::size_t kSymbologyBytes = 10;

// The text symbology: the symbology record and two words.
struct TextSymbologyFields {
  SymbologyFields symbology;
  Field<std::int16_t> word1, word2;
};
constexpr TextSymbologyFields text_symbology_fields(std::size_t at) {
  return {symbology_fields(at), {at + kSymbologyBytes}, {at + kSymbologyBytes + 2}};
}
inline constexpr std::size_t kTextSymbologyBytes = 14;

// Text parameters: character width and height in UOR, font, character
// count, justification and a spare word.
struct TextParameterFields {
  Field<std::int32_t> width, height;
  Field<std::int16_t> font, character_count, justification, spare;
};
constexpr TextParameterFields text_parameter_fields(std::size_t at) {
  return {{at}, {at + 4}, {at + 8}, {at + 10}, {at + 12}, {at + 14}};
}
inline constexpr std::size_t kTextParameterBytes = 16;

// The attribute area at `at`: the word count, then the linkage words.
struct AttributeArea {
  Field<std::uint16_t> word_count;
  FieldArray<std::uint16_t> words;
};
constexpr AttributeArea attribute_area(std::size_t at) { return {{at}, {at + 2}}; }

// What every placement starts with: the mode pair (placement mode in the low
// word, graphic group number in the high word), the level and the symbology.
// The bits of the level word above the level are the callers' flags.
struct PlacementHead {
  Field<std::int32_t> mode_pair;
  Field<std::int16_t> level;
  SymbologyFields symbology;

  constexpr Field<std::uint16_t> graphic_group() const { return {mode_pair.offset + 2}; }
};
// Lines, ellipses, texts and B-splines: the mode pair comes first.
inline constexpr PlacementHead kModePairFirst{{16}, {20}, symbology_fields(22)};
// Line strings, curves and shapes: the level comes first.
inline constexpr PlacementHead kLevelFirst{{18}, {16}, symbology_fields(22)};

// The tail of the extended placements (30-33, 38): the range (read in
// two-dimensional files only), an option, the position to place at (both
// words kNoPositionWord: append), whether the reply carries the element, and
// the caller's room for it (a 16-bit word in the text request).
struct ExtendedTail {
  Field<std::int32_t> low, high;
  Field<std::int16_t> option;
  Field<std::uint16_t> block, byte;
  Field<std::int16_t> return_flag;
  std::size_t size;
  bool size_is_word;

  // The caller's room, cut to 0-32767 where the tail holds a word.
  void store_size(std::span<std::byte> record, std::int32_t room) const {
    if (size_is_word)
      Field<std::int16_t>{size}.store(record, static_cast<std::int16_t>(std::clamp(room, 0, 32767)));
    else
      Field<std::int32_t>{size}.store(record, room);
  }
  std::int32_t load_size(std::span<const std::byte> record) const {
    return size_is_word ? Field<std::int16_t>{size}.load(record) : Field<std::int32_t>{size}.load(record);
  }
};
inline constexpr ExtendedTail kLineExTail{{32}, {36}, {40}, {42}, {44}, {46}, 48, false};
inline constexpr ExtendedTail kLineStringExTail{{36}, {40}, {44}, {46}, {48}, {50}, 52, false};
inline constexpr ExtendedTail kTextExTail{{140}, {144}, {148}, {150}, {152}, {154}, 156, true};

// The reply of an extended placement: where the element went and, when
// asked for, its memory form.
struct ExtendedReplyFields {
  Field<std::uint16_t> block{24};
  Field<std::uint16_t> byte{26};
  Field<std::int32_t> element_bytes{28};
  std::size_t element = 32;
};
inline constexpr ExtendedReplyFields kExtendedReply{};

// Line (5) and extended line (30): two points of two or three coordinates
// in an area of 24 bytes, then the attribute area.
struct LineFields {
  PlacementHead head;
  FieldArray<std::int32_t> points;
  std::size_t attributes;
  std::size_t payload;
  const ExtendedTail* tail;
};
inline constexpr std::size_t kLinePointArea = 24;
inline constexpr LineFields kLineFields{kModePairFirst, {32}, 32 + kLinePointArea, 44, nullptr};
inline constexpr LineFields kLineExFields{kModePairFirst, {52}, 52 + kLinePointArea, 64, &kLineExTail};

// Line strings (6, 31), curves (7, 32) and shapes (8, 33): the vertex count
// and the vertices; the attribute area follows the vertices.
struct VertexFields {
  PlacementHead head;
  Field<std::int16_t> count;
  FieldArray<std::int32_t> vertices;
  std::size_t payload_before_vertices;
  const ExtendedTail* tail;

  constexpr std::size_t attributes(std::size_t vertex_bytes) const { return vertices.offset + vertex_bytes; }
  constexpr std::size_t payload(std::size_t vertex_bytes) const { return payload_before_vertices + vertex_bytes; }
};
inline constexpr VertexFields kVertexFields{kLevelFirst, {32}, {36}, 22, nullptr};
inline constexpr VertexFields kVertexExFields{kLevelFirst, {32}, {56}, 42, &kLineStringExTail};
constexpr bool is_extended_vertex_request(std::int32_t code) {
  return code == kPlaceLineStringEx || code == kPlaceCurveEx || code == kPlaceShapeEx;
}

// Ellipses: 11 with a rotation in degrees (two-dimensional files), 12 with a
// row-major 3 x 3 rotation matrix (three-dimensional files). The centre has
// two or three coordinates; the third shares its place with the rotation.
struct EllipseFields {
  PlacementHead head;
  Field<double> primary, secondary;
  FieldArray<double> centre;
  Field<double> rotation;
  FieldArray<double> matrix;
  std::size_t attributes;
  std::size_t payload;
};
inline constexpr EllipseFields kEllipseFields{kModePairFirst, {32}, {40}, {48}, {64}, {72}, 72, 64};
inline constexpr EllipseFields kEllipse3dFields{kModePairFirst, {32}, {40}, {48}, {64}, {72}, 144, 136};

// Text node parameters: line spacing in UOR, node number, two spare words.
struct NodeFields {
  Field<std::int32_t> line_spacing;
  Field<std::int16_t> node_number;
  Field<std::int16_t> spare;
  Field<std::int32_t> reserved;
};

// Texts (13, 38), text nodes (14) and texts of three-dimensional files (15).
// The rotation is a 2 x 2 matrix (cos, -sin, sin, cos), or for 15 a
// row-major 3 x 3 matrix in the same place. The origin always takes three
// values. The characters follow, padded to (count + pad) rounded down to an
// even length; then the attribute area.
struct TextFields {
  PlacementHead head;
  TextSymbologyFields symbology;
  TextParameterFields parameters;
  const NodeFields* node;  // null: not a text node
  FieldArray<double> matrix;
  FieldArray<std::int32_t> origin;
  std::size_t characters;
  std::size_t payload_before_characters;
  int pad;
  const ExtendedTail* tail;
  bool three_d;

  constexpr std::size_t padded(std::int16_t count) const { return static_cast<std::size_t>((count + pad) & ~1); }
};
inline constexpr NodeFields kTextNodeParameters{{52}, {56}, {58}, {60}};
inline constexpr TextFields kTextFields{
    kModePairFirst, text_symbology_fields(22), text_parameter_fields(36), nullptr, {56}, {128}, 140, 131, 1, nullptr,
    false};
inline constexpr TextFields kTextExFields{kModePairFirst,
                                          text_symbology_fields(22),
                                          text_parameter_fields(36),
                                          nullptr,
                                          {56},
                                          {128},
                                          158,
                                          147,
                                          1,
                                          &kTextExTail,
                                          false};
inline constexpr TextFields kTextNodeFields{kModePairFirst,
                                            text_symbology_fields(22),
                                            text_parameter_fields(36),
                                            &kTextNodeParameters,
                                            {64},
                                            {136},
                                            148,
                                            138,
                                            2,
                                            nullptr,
                                            false};
inline constexpr TextFields kText3dFields{kModePairFirst,
                                          text_symbology_fields(22),
                                          text_parameter_fields(36),
                                          nullptr,
                                          {56},
                                          {128},
                                          140,
                                          131,
                                          1,
                                          nullptr,
                                          true};
// The layout of text request `code` (13, 14, 15 or 38).
constexpr const TextFields& text_fields(std::int32_t code) {
  return code == kPlaceTextNode ? kTextNodeFields
         : code == kPlaceTextEx ? kTextExFields
         : code == kPlaceText3d ? kText3dFields
                                : kTextFields;
}

// B-spline curve (141): curve type, order, flag A (closed), rational flag,
// flags C and D (not used), pole and knot counts, then fixed areas of room
// for 101 poles, weights and knots, then the attribute area.
struct BsplineFields {
  PlacementHead head = kModePairFirst;
  Field<std::int16_t> curve_type{32}, order{34}, closed{36}, rational{38}, flag_c{40}, flag_d{42};
  Field<std::int16_t> pole_count{44}, knot_count{46};
  FieldArray<std::int32_t> poles{48};
  FieldArray<double> weights{1264};
  FieldArray<double> knots{2072};
  std::size_t attributes = 2880;
  std::size_t payload = 2872;
  std::size_t max_poles = 101;
};
inline constexpr BsplineFields kBsplineFields{};

// Complex open (3): only the attribute area, for the complex header.
struct OpenComplexFields {
  std::size_t attributes = 18;
  std::size_t payload = 4;
};
inline constexpr OpenComplexFields kOpenComplexFields{};

// Complex close (4): type word 1 closes a complex chain, 0 a complex shape.
struct CloseComplexFields {
  Field<std::int16_t> type_word{16};
  std::size_t payload = 4;
};
inline constexpr CloseComplexFields kCloseComplexFields{};

// Graphic group (20): code 1 takes the next number and advances it, 2 asks
// for it, 3 sets it. The reply's data is the number.
struct GraphicGroupFields {
  Field<std::int16_t> code{16};
  Field<std::uint16_t> number{18};
  std::size_t payload = 4;
  Field<std::uint16_t> reply_number{24};
};
inline constexpr GraphicGroupFields kGraphicGroupFields{};

// The fixed areas do not run into each other.
static_assert(kLineExTail.size + 4 <= kLineExFields.points.offset);
static_assert(kLineStringExTail.size + 4 <= kVertexExFields.vertices.offset);
static_assert(kTextExTail.size + 2 <= kTextExFields.characters);
static_assert(kEllipseFields.rotation.end() <= kEllipseFields.attributes);
static_assert(kEllipse3dFields.matrix.end(9) <= kEllipse3dFields.attributes);
static_assert(kText3dFields.matrix.end(9) <= kText3dFields.origin.offset);
static_assert(kTextNodeParameters.reserved.end() <= kTextNodeFields.matrix.offset);
static_assert(kTextNodeFields.matrix.end(4) <= kTextNodeFields.origin.offset);
static_assert(kTextFields.origin.end(3) <= kTextFields.characters);
static_assert(kTextNodeFields.origin.end(3) <= kTextNodeFields.characters);
static_assert(kBsplineFields.poles.end(3 * kBsplineFields.max_poles) <= kBsplineFields.weights.offset);
static_assert(kBsplineFields.weights.end(kBsplineFields.max_poles) <= kBsplineFields.knots.offset);
static_assert(kBsplineFields.knots.end(kBsplineFields.max_poles) <= kBsplineFields.attributes);

}  // namespace vornel::protocol
