#pragma once
// Fields of the requests that open and close a design file and of those
// that serve the session around it: connect, flush, host configuration
// variables and the check that a client maps the host's own design file.

#include "protocol/field.h"

#include <cstddef>
#include <cstdint>

namespace vornel::protocol {

// Connect (63): the task name. The reply carries the name of the TCB object
// as text in its data.
struct ConnectFields {
  TextField task_name{16, 128};
  std::size_t payload = 128;
};
inline constexpr ConnectFields kConnectFields{};

// Open (1). An empty name keeps the file the host was started with.
struct OpenFields {
  TextField design_file{16, 128};
  Field<std::int16_t> third_word{144};
  TextField cell_library{146, 128};
  Field<std::int16_t> translation_mode{274};
  Field<std::int16_t> version{276};
  std::size_t payload = 262;
};
inline constexpr OpenFields kOpenFields{};
inline constexpr std::int16_t kOpenVersion = 1280;

// Close (2): the caller's word.
struct CloseFields {
  Field<std::int16_t> word{16};
  std::size_t payload = 2;
};
inline constexpr CloseFields kCloseFields{};

// Flush (62), sent before a direct read of the design file.
struct FlushFields {
  Field<std::int32_t> first{16};   // always 0
  Field<std::int32_t> second{20};  // always 2
  std::size_t payload = 8;
};
inline constexpr FlushFields kFlushFields{};

// Host configuration variable (134): the name and the caller's buffer size.
// The reply carries the value as text in its data.
struct ConfigVariableFields {
  TextField name{16, 128};
  Field<std::int16_t> buffer_size{144};
  std::size_t payload = 130;
};
inline constexpr ConfigVariableFields kConfigVariableFields{};

// Same design file (200), our own request: the device and inode numbers of
// a file the client has opened. The reply word at 24 is 1 when that file is
// the design file the host has open, else 0 (status 0 either way; no open
// design file answers its status). A client that reads elements from its own
// mapping of the design file asks this first.
struct SameDesignFileFields {
  Field<std::uint64_t> device{16};
  Field<std::uint64_t> inode{24};
  std::size_t payload = 16;
  Field<std::int16_t> reply_same{24};
};
inline constexpr SameDesignFileFields kSameDesignFileFields{};

}  // namespace vornel::protocol
