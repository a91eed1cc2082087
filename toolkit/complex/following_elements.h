// The elements that follow a B-spline curve header in the design file, read
// through the host one after the other: the source of the curve's
// components for the joiner and for the expansion of complex chains.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "format/bspline_components.h"
#include "format/element_view.h"
#include "protocol/element_requests.h"

namespace vornel::toolkit {

// Words of a buffer that ms_read_element fills: the longest element a reply
// carries.
inline constexpr std::size_t kReadElementWords = protocol::kMaxCarriedElementBytes / 2;

class FollowingElements final : public format::ComponentSource {
 public:
  // `header` is the curve header as read at `position` in a file of
  // `dimension` (2 or 3).
  FollowingElements(std::span<const std::uint16_t> header, std::int32_t position, int dimension);

  std::optional<format::ElementView> next_record() override;
  void leave(const format::ElementView& record) override;

  // The status of the read that ended the components (0 when none failed)
  // and the position it was asked for.
  int failed_status() const { return failed_status_; }
  std::int32_t failed_position() const { return read_at_; }
  // The position after the last component: where the next element begins.
  std::int32_t next_position() const { return next_; }

 private:
  using Record = std::array<std::uint16_t, kReadElementWords>;

  int dimension_;
  std::array<Record, format::kMaxBsplineComponents> records_{};
  std::size_t read_ = 0;
  std::int32_t read_at_ = 0;
  std::int32_t next_ = 0;
  int failed_status_ = 0;
};

// The file size in bytes of a memory-form record read from a file of
// `dimension`.
std::int32_t file_bytes_of(std::span<const std::uint16_t> record, int dimension);

}  // namespace vornel::toolkit
