/*
 * Holds the status word helpers: setstat stores and returns a code, get_error formats the text of
 * protocol::status_text into a fixed buffer, and prt_error prints that text.
 */
#include "client/session/session.h"
#include "protocol/status_texts.h"

#include <cstdio>
#include <cstring>

namespace vornel::client {

int setstat(std::int16_t* status, int code) {
  if (status != nullptr) *status = static_cast<std::int16_t>(code);
  return code;
}

void get_error(char* text, const std::int16_t* status) {
  if (text == nullptr) return;
  // A null status reads as 0, which gives empty text.
  std::string message = protocol::status_text(status != nullptr ? *status : 0);
  // snprintf cuts longer messages to 79 characters plus the NUL.
  std::snprintf(text, kErrorTextBytes, "%s", message.c_str());
}

void prt_error(const std::int16_t* status) {
  char text[kErrorTextBytes];
  get_error(text, status);
  std::printf("%s\n", text);
}

}  // namespace vornel::client
