/*
 * Checks that a chain's last index fits the flat coordinate array, and prints the refusal on the
 * console when it does not.
 */
#include "toolkit/weed/chain_bounds.h"

#include "toolkit/console/console_print.h"

namespace vornel::toolkit {

bool chain_within_array(std::ostream& console, int32_t last, std::span<const int32_t> vertices, int stride,
                        const char* operation) {
  const size_t capacity = vertices.size() / static_cast<size_t>(stride);
  // Widened to 64 bits so last+1 cannot overflow; 7 ints at stride 2 hold 3 vertices.
  if (static_cast<int64_t>(last) + 1 <= static_cast<int64_t>(capacity)) return true;
  print(console, "\n%s asked for %ld vertices of an array holding %ld - chain left unchanged\n", operation,
        static_cast<long>(last) + 1, static_cast<long>(capacity));
  return false;
}

}  // namespace vornel::toolkit
