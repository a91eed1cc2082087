#include "joiner/engine/element_buffer.h"

#include "client/operations/operations.h"
#include "format/element_position.h"

namespace vornel::joiner {

std::int16_t ElementBuffer::read(std::int32_t position, bool kept_for_chain_start) {
  // The node flags read a dangling element just before its chain starts
  // there: that read serves the start too, so each element is read once.
  if (read_ahead_ == position) {
    read_ahead_ = -1;
    return 0;
  }
  read_ahead_ = -1;
  const format::ElementPosition at{position};
  const auto block = static_cast<std::int32_t>(at.block());
  const auto byte = static_cast<std::int16_t>(at.byte());
  const std::int16_t raw = 0;
  std::int16_t status = 0;
  client::rddfpi(&block, &byte, &raw, record_.data(), &status);
  if (status == 0 && kept_for_chain_start) read_ahead_ = position;
  return status;
}

}  // namespace vornel::joiner
