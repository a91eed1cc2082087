/*
 * Turns the record-limit setting into a limit and reports when a file's records reach it.
 */
#include "extractors/common/extraction_limits.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vornel::extract {

std::optional<std::int64_t> record_limit(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kMaxRecordsPerFile;
  const char* end = setting + std::strlen(setting);
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(setting, end, value);
  // Text such as "12x", a negative number or one too large for int64 keeps the default rather than
  // lifting the limit.
  if (error != std::errc() || stop != end || value < 0) return kMaxRecordsPerFile;
  if (value == 0) return std::nullopt;
  return value;
}

std::optional<std::int64_t> record_limit_of_run() { return record_limit(std::getenv(kRecordLimitVariable)); }

bool record_limit_met(std::int64_t records, std::optional<std::int64_t> limit) {
  // With no limit, or with records still below it, nothing is printed.
  if (!limit.has_value() || records < *limit) return false;
  std::printf("\n %d point maximum met - will process this many elements now", static_cast<int>(*limit));
  return true;
}

}  // namespace vornel::extract
