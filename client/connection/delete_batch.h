#pragma once
// Deletes whose replies the caller does not need at once, gathered and sent
// to the host in one batch request (201). The batch goes before any other
// request, so the host sees every request in the order the caller made it;
// it also goes when it is full and whenever the caller syncs. The failures
// its reply names are kept, with the block and byte the caller gave, until
// the caller takes them.

#include <cstdint>
#include <vector>

namespace vornel::client {

struct DeleteFailure {
  std::int32_t block = 0;
  std::int16_t byte = 0;
  std::int16_t status = 0;
  friend bool operator==(const DeleteFailure&, const DeleteFailure&) = default;
};

class DeleteBatch {
 public:
  DeleteBatch();

  bool empty() const { return waiting_.empty(); }
  bool full() const;
  // True when a delete of the element at `position` waits in the batch.
  bool holds(std::uint32_t position) const;
  // Adds a delete; a batch of the other components flag is sent first.
  void add(std::uint32_t position, std::int32_t block, std::int16_t byte, bool with_components);
  // Sends the batch and waits for its reply; failures are kept. 0, or the
  // transport's status (then every delete of the batch failed with it).
  int send();
  // The failures kept so far, in the order of the deletes; none kept after.
  std::vector<DeleteFailure> take_failures();
  // Forgets what waits (the connection is gone) and what failed.
  void clear();

 private:
  struct Waiting {
    std::uint32_t position;
    std::int32_t block;
    std::int16_t byte;
  };
  std::vector<Waiting> waiting_;
  std::vector<Waiting> sending_;  // the batch whose reply is awaited
  bool with_components_ = true;
  std::vector<DeleteFailure> failures_;
};

}  // namespace vornel::client
