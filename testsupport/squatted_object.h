// A shared-memory object made under one of our names by someone else, as a
// local user who guessed the name would: owned by "nobody" when the tests run
// as root, otherwise by us but open to everyone (mode 0666). Its bytes are
// filled with a pattern and watched through a read-only view, so that a test
// can show that nothing of ours used it.
#pragma once

#include <cstddef>
#include <string>

namespace vornel::testing {

class SquattedObject {
 public:
  static constexpr unsigned char kPattern = 0xA5;

  // `name` begins with '/'. valid() tells whether the object could be made.
  SquattedObject(std::string name, std::size_t size);
  ~SquattedObject();
  SquattedObject(const SquattedObject&) = delete;
  SquattedObject& operator=(const SquattedObject&) = delete;

  bool valid() const { return view_ != nullptr; }
  const std::string& name() const { return name_; }
  // Still the size it was made with, every byte still the pattern.
  bool untouched() const;

 private:
  std::string name_;
  std::size_t size_;
  int fd_ = -1;
  const unsigned char* view_ = nullptr;
};

}  // namespace vornel::testing
