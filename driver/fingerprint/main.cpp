// file_fingerprint FILE: prints "xxh64:" and the XXH64 of the file's bytes
// in 16 hexadecimal digits. The run driver records it for the design file
// when a run completes and compares it before an undo. Status 1 and a line
// on standard error when the file cannot be read.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <span>

#include "driver/fingerprint/xxh64.h"
#include "help/help_request.h"
#include "help/help_texts.h"

namespace {

// The file's bytes, mapped for as long as the object lives.
class MappedFile {
 public:
  explicit MappedFile(const char* path) {
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      errno = EINVAL;
      return;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    if (size_ == 0) {
      ok_ = true;
      return;
    }
    void* bytes = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (bytes == MAP_FAILED) return;
    ::madvise(bytes, size_, MADV_SEQUENTIAL);
    bytes_ = static_cast<const std::byte*>(bytes);
    ok_ = true;
  }
  ~MappedFile() {
    if (bytes_ != nullptr) ::munmap(const_cast<std::byte*>(bytes_), size_);
    if (fd_ >= 0) ::close(fd_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  std::span<const std::byte> bytes() const { return {bytes_, bytes_ != nullptr ? size_ : 0}; }

 private:
  int fd_ = -1;
  const std::byte* bytes_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  using vornel::help::ShortOption;
  if (vornel::help::asks_for_help(argc, argv, ShortOption::asks_for_help))
    return vornel::help::print_help(vornel::help::kFileFingerprintHelp);
  if (vornel::help::asks_for_version(argc, argv)) return vornel::help::print_version("file_fingerprint");
  if (argc != 2) {
    std::fputs(vornel::help::kFileFingerprintUsage.data(), stderr);
    return 2;
  }
  const MappedFile file(argv[1]);
  if (!file.ok()) {
    std::fprintf(stderr, "file_fingerprint: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::printf("xxh64:%016" PRIx64 "\n", vornel::driver::xxh64(file.bytes()));
  return 0;
}
