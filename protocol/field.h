#pragma once
// Named fields of the records that travel between the library and the host.
// A field knows its byte offset and its type, so the side that writes a
// record and the side that reads it share one definition of both. Offsets
// count from the start of the record (the payload begins at 16, reply data
// at 24) unless the layout that defines them says otherwise.

#include "protocol/wire.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace vornel::protocol {

template <class T>
struct Field {
  std::size_t offset;

  constexpr std::size_t end() const { return offset + sizeof(T); }
  T load(std::span<const std::byte> record) const { return protocol::load<T>(record, offset); }
  void store(std::span<std::byte> record, T value) const { protocol::store(record, offset, value); }
};

// Values of one type back to back from `offset`.
template <class T>
struct FieldArray {
  std::size_t offset;

  constexpr Field<T> operator[](std::size_t index) const { return {offset + sizeof(T) * index}; }
  constexpr std::size_t end(std::size_t count) const { return offset + sizeof(T) * count; }
};

// A NUL-terminated text in a field of `width` bytes.
struct TextField {
  std::size_t offset;
  std::size_t width;

  std::string_view load(std::span<const std::byte> record) const { return load_text(record, offset, width); }
  // Cut to leave room for the NUL; the rest of the field is cleared.
  void store(std::span<std::byte> record, std::string_view text) const { store_text(record, offset, width, text); }
};

}  // namespace vornel::protocol
