/*
 * Reads, one by one, the records that follow a B-spline header, each into its own slot of
 * records_. next_ tracks where the next record begins by adding each record's file size to its
 * position. A failed read is kept and ends the sequence, as does running out of slots. leave
 * rewinds next_ to the start of the last record read, so the following element begins there again.
 */
#include "toolkit/complex/following_elements.h"

#include "client/operations/operations.h"
#include "format/dgn_size.h"

namespace vornel::toolkit {

std::int32_t file_bytes_of(std::span<const std::uint16_t> record, int dimension) {
  const std::int16_t code = dimension == 3 ? 1 : 0;
  return 2 * format::dgn_size(record.data(), &code);
}

FollowingElements::FollowingElements(std::span<const std::uint16_t> header, std::int32_t position, int dimension)
    : dimension_(dimension), next_(position + file_bytes_of(header, dimension)) {}

std::optional<format::ElementView> FollowingElements::next_record() {
  if (read_ == records_.size() || failed_status_ != 0) return std::nullopt;
  Record& record = records_[read_];
  read_at_ = next_;
  const std::int32_t file = 0;
  failed_status_ = client::ms_read_element(record.data(), &file, &read_at_);
  if (failed_status_ != 0) return std::nullopt;
  ++read_;
  next_ = read_at_ + file_bytes_of(record, dimension_);
  return format::ElementView(
      format::record_bytes({reinterpret_cast<const std::uint8_t*>(record.data()), record.size() * 2}));
}

void FollowingElements::leave(const format::ElementView&) { next_ = read_at_; }

}  // namespace vornel::toolkit
