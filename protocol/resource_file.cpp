/*
 * Builds and searches resource files made of a magic tag, an entry count, a table of 16-byte
 * entries, and then each resource's data in table order. Encoding sizes the whole output first and
 * then records in each entry the offset where its data is copied. Lookup checks the tag, and the
 * count against the file size, then bounds-checks the matched entry before copying its data out.
 */
#include "protocol/resource_file.h"

#include "protocol/field.h"

#include <fstream>
#include <iterator>

namespace vornel::protocol {

namespace {

constexpr char kMagic[4] = {'V', 'R', 'S', 'C'};
constexpr Field<std::uint32_t> kCount{4};
constexpr std::size_t kHead = 8;
// The fields of an entry, from the entry's start.
constexpr Field<std::uint32_t> kEntryType{0}, kEntryId{4}, kEntryOffset{8}, kEntryLength{12};
constexpr std::size_t kEntry = 16;
// dgnhost.rsc is small; a larger file is not one of ours.
constexpr std::size_t kMaxFileBytes = 16u << 20;

std::span<std::byte> as_bytes(std::vector<std::uint8_t>& v) { return std::as_writable_bytes(std::span(v)); }

}  // namespace

std::vector<std::uint8_t> encode_resource_file(std::span<const Resource> resources) {
  // Data starts right after the entry table: with two resources the first one's data sits at 8 +
  // 16 * 2 = 40.
  std::size_t offset = kHead + kEntry * resources.size();
  std::size_t total = offset;
  for (const Resource& r : resources) total += r.data.size();
  std::vector<std::uint8_t> out(total, 0);
  std::copy(std::begin(kMagic), std::end(kMagic), out.begin());
  kCount.store(as_bytes(out), static_cast<std::uint32_t>(resources.size()));
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const auto entry = as_bytes(out).subspan(kHead + kEntry * i, kEntry);
    kEntryType.store(entry, resources[i].type);
    kEntryId.store(entry, resources[i].id);
    kEntryOffset.store(entry, static_cast<std::uint32_t>(offset));
    kEntryLength.store(entry, static_cast<std::uint32_t>(resources[i].data.size()));
    std::copy(resources[i].data.begin(), resources[i].data.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    offset += resources[i].data.size();
  }
  return out;
}

bool write_resource_file(const std::string& path, std::span<const Resource> resources) {
  std::vector<std::uint8_t> bytes = encode_resource_file(resources);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Judged by the stream state after flushing, so a failed open or write returns false.
  return static_cast<bool>(out.flush());
}

bool find_resource(std::span<const std::uint8_t> file, std::uint32_t type, std::uint32_t id,
                   std::vector<std::uint8_t>& data) {
  auto bytes = std::as_bytes(file);
  if (file.size() < kHead || !std::equal(std::begin(kMagic), std::end(kMagic), file.begin())) return false;
  const auto count = kCount.load(bytes);
  // A count whose entry table would run past the file is refused, so each entry subspan below
  // stays in bounds.
  if (count > (file.size() - kHead) / kEntry) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto entry = bytes.subspan(kHead + kEntry * i, kEntry);
    // The first entry with this type and id is used, and later duplicates are never reached.
    if (kEntryType.load(entry) != type || kEntryId.load(entry) != id) continue;
    const std::size_t offset = kEntryOffset.load(entry);
    const std::size_t length = kEntryLength.load(entry);
    // Comparing length with the room left after offset avoids overflow in offset + length. A bad
    // matched entry fails the lookup instead of moving on to later entries.
    if (offset > file.size() || length > file.size() - offset) return false;
    data.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                file.begin() + static_cast<std::ptrdiff_t>(offset + length));
    return true;
  }
  return false;
}

bool read_resource(const std::string& path, std::uint32_t type, std::uint32_t id, std::vector<std::uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> file;
  char chunk[4096];
  // Keeps the short final read that sets failbit, and stops once the file passes the size limit.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    file.insert(file.end(), chunk, chunk + in.gcount());
    if (file.size() > kMaxFileBytes) return false;
  }
  return find_resource(file, type, id, data);
}

}  // namespace vornel::protocol
