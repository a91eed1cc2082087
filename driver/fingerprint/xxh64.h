#pragma once
// XXH64, a fast non-cryptographic 64-bit hash: the fingerprint of a design
// file's after-state, read back before an undo to see whether anyone changed
// the file since. Fast enough to hash a file of many megabytes in a few
// milliseconds, which keeps the cost of a run's commit small. The hash is
// libxxhash's; recorded fingerprints stay valid across its versions, as
// XXH64's values are fixed by its published definition.
#include <xxhash.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace vornel::driver {

inline std::uint64_t xxh64(std::span<const std::byte> data, std::uint64_t seed = 0) {
  return XXH64(data.data(), data.size(), seed);
}

}  // namespace vornel::driver
