// Row updates whose refusal the run reports but need not wait for: they go
// to the library's statement queue, which sends them in batches, and their
// statuses are taken before the run writes anything more to its console.
// So each refusal is printed where it stood when every update waited for its
// answer, and the database sees the updates in the same order among the
// run's other requests.
//
// Every refused write, queued here or sent one at a time and noted here, is
// also tallied: a run with a refused write has not done what it says, so it
// ends with a failing status (RefusedWrites) and is put back.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "joiner/run/sql_statement.h"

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
  // as it stands. Refusals of a non-empty `group` are tallied by group, for
  // a caller that counts what was written (refused_in).
  void queue(const sql::Statement& statement, std::string refusal, std::string group = {});
  // Queues an update of `table`, refused with "Error updating row in".
  void queue_row_update(const char* table, const sql::Statement& statement);

  // Takes the statuses of the updates that wait and prints the refusals,
  // in their order.
  void settle();

  // A write sent by itself that the database refused with `status`.
  void note_refused(const std::string& statement, std::int16_t status);

  // The first write refused and how many were.
  struct Refusal {
    std::string statement;
    std::int16_t status = 0;
  };
  [[nodiscard]] std::uint64_t refused_count() const { return refused_count_; }
  [[nodiscard]] const std::optional<Refusal>& first_refused() const { return first_refused_; }
  // Refusals so far of the updates queued with `group`.
  [[nodiscard]] std::int64_t refused_in(const std::string& group) const;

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
    std::string statement;
    std::string refusal;
    std::string group;
  };
  void refused(const Waiting& waiting, std::int16_t status);

  std::ostream& console_;
  SettlingBuffer buffer_;
  std::ostream out_;
  std::deque<Waiting> waiting_;
  std::uint64_t refused_count_ = 0;
  std::optional<Refusal> first_refused_;
  std::map<std::string, std::int64_t, std::less<>> refused_by_group_;
};

}  // namespace vornel::joiner
