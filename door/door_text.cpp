/*
 * Leaves each converted number in Session.NumberText and returns it from there, so every call
 * replaces the text before.
 */
#include "door/door_text.h"

#include "door/door_session.h"
#include "shared/number_text.h"

namespace door {

std::string IntToText(int16_t value) {
  Session.NumberText = shared::IntToText(value);
  return Session.NumberText;
}

std::string WordToText(uint16_t value) {
  Session.NumberText = shared::WordToText(value);
  return Session.NumberText;
}

}  // namespace door
