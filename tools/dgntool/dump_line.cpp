/*
 * Implements the DumpLine members that build strings: quoting, list fields, and joining the fields
 * into a line. Each field keeps its JSON form and its text form side by side, so json() and text()
 * only join what the adders stored.
 */
#include "tools/dgntool/dump_line.h"

#include <cstdio>

namespace vornel::dgntool {

std::string DumpLine::quoted(const std::string& value) {
  std::string out = "\"";
  for (unsigned char c : value) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The text form is quoted as well, so a value with spaces stays one field in "key=value" output.
void DumpLine::string(const std::string& key, const std::string& value) { add(key, quoted(value), quoted(value)); }

void DumpLine::numbers(const std::string& key, const std::vector<double>& values) {
  std::string json = "[";
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) {
      json += ',';
      text += ',';
    }
    json += number(values[i]);
    text += number(values[i]);
  }
  add(key, json + "]", text);
}

void DumpLine::points(const std::string& key, const std::vector<std::vector<double>>& values) {
  std::string json = "[";
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) {
      json += ',';
      // Points are separated by ';' and coordinates by ',': {{1,2},{3,4}} gives JSON [[1,2],[3,4]]
      // and text "1,2;3,4".
      text += ';';
    }
    json += '[';
    for (std::size_t k = 0; k < values[i].size(); ++k) {
      if (k != 0) {
        json += ',';
        text += ',';
      }
      json += number(values[i][k]);
      text += number(values[i][k]);
    }
    json += ']';
  }
  add(key, json + "]", text);
}

std::string DumpLine::json() const {
  std::string out = "{";
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i != 0) out += ',';
    out += quoted(fields_[i].key) + ':' + fields_[i].json;
  }
  return out + "}";
}

std::string DumpLine::text(char separator) const {
  std::string out;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i != 0) out += separator;
    // Unlike in json(), keys are written bare, and the values are the text forms stored by the
    // adders.
    out += fields_[i].key + '=' + fields_[i].text;
  }
  return out;
}

}  // namespace vornel::dgntool
