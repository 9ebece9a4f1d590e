/*
 * Converts through std::to_string, each parameter type setting the range: 65535 fits WordToText
 * but not IntToText.
 */
#include "shared/number_text.h"

namespace shared {

std::string IntToText(int16_t value) {
  return std::to_string(value);
}
std::string WordToText(uint16_t value) {
  return std::to_string(value);
}
std::string LongToText(int32_t value) {
  return std::to_string(value);
}

}  // namespace shared
