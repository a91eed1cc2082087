// Limits and figures both extractors share.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vornel::extract {

inline constexpr double kVersion = 5.6;
// Point records written from one input file at most, unless the run sets
// its own limit (kRecordLimitVariable).
inline constexpr std::int64_t kMaxRecordsPerFile = 1250000;
// Records between two progress lines.
inline constexpr std::int64_t kProgressInterval = 10000;
// Words of one element record buffer.
inline constexpr std::int32_t kElementWords = 780;

// The run setting that changes the record limit: a positive number is the
// limit, 0 lifts it (the driver does this, so one run takes a whole file).
inline constexpr const char* kRecordLimitVariable = "QBT_maxrecords";

// The records one input file may give, from the setting's value (null when
// the variable is not set): nullopt means no limit. A value that is not a
// whole number of 0 or more keeps the default limit.
std::optional<std::int64_t> record_limit(const char* setting);
// The same for the process's environment.
std::optional<std::int64_t> record_limit_of_run();

// True when `records` have reached the limit; then prints the extractor's
// message with the limit, as the extractor always did.
bool record_limit_met(std::int64_t records, std::optional<std::int64_t> limit);

}  // namespace vornel::extract
