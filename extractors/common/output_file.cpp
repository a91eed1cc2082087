/*
 * OutputFile owns a C stream opened for writing with a fully buffered 1 MiB buffer. It turns every
 * open, write, flush or close failure into a pointlist::PointListError that carries the path and
 * the errno text. close gives up ownership before flushing, so a second close does nothing and a
 * later write throws because the file is already closed.
 */
#include "extractors/common/output_file.h"

#include <cerrno>
#include <cstring>

namespace vornel::extract {
namespace {

constexpr std::size_t kStreamBuffer = 1 << 20;

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "w")) {
  if (!file_) {
    throw pointlist::PointListError("cannot create " + path + ": " + std::strerror(errno));
  }
  // setvbuf must run before the first write on the stream, which is why it sits in the
  // constructor.
  std::setvbuf(file_.get(), nullptr, _IOFBF, kStreamBuffer);
}

void OutputFile::write(std::string_view text) {
  if (!file_) throw pointlist::PointListError(path_ + " is already closed");
  // A short write counts as a failure even when fwrite reports no error.
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) {
    throw pointlist::PointListError("cannot write " + path_ + ": " + std::strerror(errno));
  }
}

void OutputFile::close() {
  if (!file_) return;
  // Ownership is released first so the stream is never closed a second time, even when the checks
  // below throw.
  std::FILE* file = file_.release();
  // The flush is checked together with the stream's error flag, so an earlier buffered write that
  // failed is also caught.
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) {
    throw pointlist::PointListError("cannot write " + path_ + ": " + std::strerror(errno));
  }
}

}  // namespace vornel::extract
