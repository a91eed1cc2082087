/*
 * Finds the options of the driver run that left a design file as it is. recorded_options resolves
 * the design's real path and walks to <path>.vornel/undo/after one directory at a time through
 * descriptors. Each step must belong to the effective user and must not be writable by group or
 * others. It then reads the record whole, parses its key=value facts, and returns the options only
 * when the recorded path and fingerprint match the design bytes given. A missing record gives an
 * empty result; one that exists but cannot be used sets unused_because.
 */
#include "tools/dgntool/run_record.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "driver/fingerprint/xxh64.h"
#include "tools/dgntool/descriptor.h"
#include "tools/dgntool/flag_key_of_options.h"

namespace vornel::dgntool {

namespace {

// The longest record read; the driver's are a few hundred bytes.
constexpr std::size_t kLargestRecord = 1 << 16;

// "%XX" back to its byte, as the driver writes its facts.
std::string unescape(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // Two hex digits after '%' become one byte, so "a%20b" is "a b"; a '%' without two following
      // hex digits is copied unchanged.
      plain += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// Why the entry that `fd` holds cannot be trusted ("belongs to ..."), or
// empty: it must be the user's own, writable by no one else.
std::string distrust(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::strerror(errno);
  if (info.st_uid != ::geteuid()) {
    const passwd* owner = ::getpwuid(info.st_uid);
    return "belongs to " + (owner != nullptr ? std::string(owner->pw_name) : "uid " + std::to_string(info.st_uid)) +
           ", not to the user who draws";
  }
  // Mask 022 is the group and other write bits; when both are set the group is named.
  if ((info.st_mode & 022) != 0)
    return std::string("can be written by ") + ((info.st_mode & 020) ? "its group" : "others");
  return {};
}

std::string fingerprint_of(std::span<const std::uint8_t> bytes) {
  std::array<char, 24> text{};
  // The six-letter prefix, sixteen zero-padded hex digits and the terminator make 23 bytes, within
  // the 24 reserved.
  std::snprintf(text.data(), text.size(), "xxh64:%016" PRIx64, driver::xxh64(std::as_bytes(bytes)));
  return text.data();
}

std::string real_path_of(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  // Empty when the path cannot be resolved, which recorded_options treats as no record.
  return real ? std::string(real.get()) : std::string();
}

}  // namespace

RecordedOptions recorded_options(const std::string& design, std::span<const std::uint8_t> bytes) {
  RecordedOptions found;
  const std::string real = real_path_of(design);
  if (real.empty()) return found;
  const std::string folder = real + ".vornel";
  // Set before any check, so a warning about the record can name it.
  found.record = folder + "/undo/after";
  const auto refuse = [&](const std::string& why) {
    found.unused_because = why;
    return found;
  };
  // Each step through the descriptor of the one before, never through a link.
  const Descriptor top(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (top.get() < 0) {
    // No run folder means no run was recorded: both reasons stay empty and nothing is said.
    if (errno == ENOENT) return found;
    return refuse(errno == ELOOP || errno == ENOTDIR ? "the run folder is a link or no folder"
                                                     : "the run folder: " + std::string(std::strerror(errno)));
  }
  if (const std::string why = distrust(top.get()); !why.empty()) return refuse("the run folder " + why);
  const Descriptor undo(::openat(top.get(), "undo", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (undo.get() < 0) {
    if (errno == ENOENT) return found;
    return refuse("its undo folder: " + std::string(std::strerror(errno)));
  }
  if (const std::string why = distrust(undo.get()); !why.empty()) return refuse("its undo folder " + why);
  // O_NONBLOCK keeps a FIFO from blocking the open; the regular-file test follows.
  const Descriptor after(::openat(undo.get(), "after", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (after.get() < 0) {
    if (errno == ENOENT) return found;
    return refuse(errno == ELOOP ? "it is a symbolic link, which is never followed" : std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(after.get(), &info) != 0 || !S_ISREG(info.st_mode)) return refuse("it is not a regular file");
  if (static_cast<std::size_t>(info.st_size) > kLargestRecord) return refuse("it is too large for a run's record");
  if (const std::string why = distrust(after.get()); !why.empty()) return refuse("it " + why);

  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(after.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A zero read before the size that fstat gave means the record shrank.
    if (n <= 0) return refuse(n < 0 ? std::strerror(errno) : "it was cut short while being read");
    got += static_cast<std::size_t>(n);
  }
  std::map<std::string, std::string> facts;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    // Only the first '=' splits, so values may hold '='; a repeated key keeps its last value.
    if (equals != std::string::npos) facts[line.substr(0, equals)] = unescape(line.substr(equals + 1));
  }
  // A missing design fact reads as empty and cannot equal the non-empty real path.
  if (facts["design"] != real) return refuse("it records a run on " + facts["design"] + ", not on " + real);
  if (facts["design_fingerprint"] != fingerprint_of(bytes)) {
    return refuse(design + " is not the file that run left (changed since, or recorded by another fingerprint)");
  }
  const auto options = facts.find("options");
  if (options == facts.end()) return refuse("it does not record the run's options (a run of an earlier version)");
  // Blank-separated words, each escaped once more by the driver.
  found.words = option_words(options->second);
  // Words were unescaped once with the whole value and are unescaped again here. So "%2520"
  // survives the split at blanks as "%20" and then becomes a blank inside one word.
  for (std::string& word : *found.words) word = unescape(word);
  return found;
}

}  // namespace vornel::dgntool
