#include "joiner/run/pending_updates.h"

#include "client/database/database.h"
#include "joiner/run/database_rows.h"

namespace vornel::joiner {

PendingUpdates::PendingUpdates(std::ostream& console)
    : console_(console), buffer_(*this, console.rdbuf()), out_(&buffer_) {}

PendingUpdates::~PendingUpdates() {
  try {
    settle();
    console_.flush();
  } catch (...) {
    // A console that throws cannot be told either.
  }
}

void PendingUpdates::queue(const sql::Statement& statement, std::string refusal, std::string group) {
  std::uint64_t number = 0;
  const int status = client::db_queue_typed_statement(statement.typed(), &number);
  Waiting waiting{number, statement.text(), std::move(refusal), std::move(group)};
  if (status != 0) {
    // Not attached: refused at once, as a request would have been.
    out_ << waiting.refusal;
    refused(waiting, static_cast<std::int16_t>(status));
    return;
  }
  waiting_.push_back(std::move(waiting));
}

void PendingUpdates::note_refused(const std::string& statement, std::int16_t status) {
  ++refused_count_;
  if (!first_refused_) first_refused_ = Refusal{statement, status};
}

void PendingUpdates::refused(const Waiting& waiting, std::int16_t status) {
  note_refused(waiting.statement, status);
  if (!waiting.group.empty()) ++refused_by_group_[waiting.group];
}

std::int64_t PendingUpdates::refused_in(const std::string& group) const {
  const auto found = refused_by_group_.find(group);
  return found == refused_by_group_.end() ? 0 : found->second;
}

void PendingUpdates::queue_row_update(const char* table, const sql::Statement& statement) {
  queue(statement, format_statement("\nError updating row in %s: %s", table, statement.text().c_str()));
}

void PendingUpdates::settle() {
  if (waiting_.empty()) return;
  // Both lists run in the order the statements were queued; a failure of a
  // statement queued by someone else matches none of ours.
  for (const client::StatementFailure& failure : client::db_sync_statements()) {
    while (!waiting_.empty() && waiting_.front().number < failure.number) waiting_.pop_front();
    if (waiting_.empty()) break;
    if (waiting_.front().number != failure.number) continue;
    console_ << waiting_.front().refusal;
    refused(waiting_.front(), failure.status);
    waiting_.pop_front();
  }
  waiting_.clear();
}

PendingUpdates::SettlingBuffer::int_type PendingUpdates::SettlingBuffer::overflow(int_type c) {
  owner_.settle();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  return console_->sputc(traits_type::to_char_type(c));
}

std::streamsize PendingUpdates::SettlingBuffer::xsputn(const char* text, std::streamsize count) {
  owner_.settle();
  return console_->sputn(text, count);
}

// A flush alone does not settle: the run flushes before every chain it
// writes, and the status texts the library prints itself always follow a
// message of the run, which settles.
int PendingUpdates::SettlingBuffer::sync() { return console_->pubsync(); }

}  // namespace vornel::joiner
