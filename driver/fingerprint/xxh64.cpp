/*
 * Computes the XXH64 hash of a byte span. Inputs of 32 bytes or more are taken in 32-byte stripes
 * by four accumulators, which are then combined and merged one by one; shorter inputs start from
 * the seed plus kPrime5. The total length is then added, the rest is consumed in 8-byte, 4-byte
 * and single-byte pieces, and a final avalanche spreads every input bit across the result. Loads
 * are little-endian, so a file hashes the same on any host.
 */
#include "driver/fingerprint/xxh64.h"

#include <bit>
#include <cstring>

namespace vornel::driver {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Little-endian loads, whatever the alignment.
std::uint64_t load64(const std::byte* at) {
  // memcpy allows unaligned loads, and big-endian hosts byte-swap so words are read as
  // little-endian.
  std::uint64_t value = 0;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

std::uint32_t load32(const std::byte* at) {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

// Multiplies the input, rotates and multiplies again; the stripes, the lane merges and each 8-byte
// tail piece all use it.
std::uint64_t round(std::uint64_t accumulator, std::uint64_t input) {
  accumulator += input * kPrime2;
  accumulator = std::rotl(accumulator, 31);
  return accumulator * kPrime1;
}

std::uint64_t merge_round(std::uint64_t hash, std::uint64_t accumulator) {
  hash ^= round(0, accumulator);
  return hash * kPrime1 + kPrime4;
}

}  // namespace

std::uint64_t xxh64(std::span<const std::byte> data, std::uint64_t seed) {
  const std::byte* at = data.data();
  const std::byte* const end = at + data.size();
  std::uint64_t hash;
  if (data.size() >= 32) {
    // Four lanes over 32-byte stripes.
    std::uint64_t v1 = seed + kPrime1 + kPrime2;
    std::uint64_t v2 = seed + kPrime2;
    std::uint64_t v3 = seed;
    std::uint64_t v4 = seed - kPrime1;
    // The loop runs while a whole stripe remains; with 70 bytes it takes stripes at 0 and 32,
    // stops at 64, and leaves 6 bytes: no 8-byte piece, one 4-byte piece, then 2 single bytes.
    const std::byte* const last_stripe = end - 32;
    do {
      v1 = round(v1, load64(at));
      v2 = round(v2, load64(at + 8));
      v3 = round(v3, load64(at + 16));
      v4 = round(v4, load64(at + 24));
      at += 32;
    } while (at <= last_stripe);
    // Each lane is rotated by a different amount before summing, so lanes holding equal values do
    // not cancel out.
    hash = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
    hash = merge_round(hash, v1);
    hash = merge_round(hash, v2);
    hash = merge_round(hash, v3);
    hash = merge_round(hash, v4);
  } else {
    hash = seed + kPrime5;
  }
  // The full length is mixed in, so the length counts and not just the tail bytes.
  hash += static_cast<std::uint64_t>(data.size());
  for (; at + 8 <= end; at += 8) hash = std::rotl(hash ^ round(0, load64(at)), 27) * kPrime1 + kPrime4;
  if (at + 4 <= end) {
    hash = std::rotl(hash ^ (std::uint64_t{load32(at)} * kPrime1), 23) * kPrime2 + kPrime3;
    at += 4;
  }
  for (; at < end; ++at) hash = std::rotl(hash ^ (std::to_integer<std::uint64_t>(*at) * kPrime5), 11) * kPrime1;
  // Final avalanche.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace vornel::driver
