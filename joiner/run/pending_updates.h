// Row updates whose refusal the run reports but need not wait for: they go
// to the library's statement queue, which sends them in batches, and their
// statuses are taken before the run writes anything more to its console.
// So each refusal is printed where it stood when every update waited for its
// answer, and the database sees the updates in the same order among the
// run's other requests.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <streambuf>
#include <string>

namespace vornel::joiner {

class PendingUpdates {
 public:
  // `console`: where the run's messages and the refusals go.
  explicit PendingUpdates(std::ostream& console);
  // Settles what still waits.
  ~PendingUpdates();
  PendingUpdates(const PendingUpdates&) = delete;
  PendingUpdates& operator=(const PendingUpdates&) = delete;

  // The console as the run writes to it: a write first settles the updates
  // that wait.
  std::ostream& out() { return out_; }

  // Queues `statement`; should the database refuse it, `refusal` is printed
  // as it stands.
  void queue(const std::string& statement, std::string refusal);
  // Queues an update of `table`, refused with "Error updating row in".
  void queue_row_update(const char* table, const std::string& statement);

  // Takes the statuses of the updates that wait and prints the refusals,
  // in their order.
  void settle();

 private:
  // Passes every write on to the console, once the updates are settled.
  class SettlingBuffer : public std::streambuf {
   public:
    SettlingBuffer(PendingUpdates& owner, std::streambuf* console) : owner_(owner), console_(console) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

   private:
    PendingUpdates& owner_;
    std::streambuf* console_;
  };

  struct Waiting {
    std::uint64_t number;
    std::string refusal;
  };

  std::ostream& console_;
  SettlingBuffer buffer_;
  std::ostream out_;
  std::deque<Waiting> waiting_;
};

}  // namespace vornel::joiner
