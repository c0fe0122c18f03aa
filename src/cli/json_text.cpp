/*
 * Quotes text for JSON byte by byte; the bytes stay in code page 437, and just four characters
 * gain a backslash.
 */
#include "cli/json_text.h"

namespace bvx::cli {

std::string JsonString(std::string_view cp437Text) {
  std::string json = "\"";
  for (const char c : cp437Text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\t': json += "\\t"; break;
      default: json += c;
    }
  }
  return json + "\"";
}

}  // namespace bvx::cli
