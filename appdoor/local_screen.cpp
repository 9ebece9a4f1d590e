/*
 * Passes cursor shapes and text straight to the platform's screen object; a hidden cursor stays
 * hidden until ShowCursor sets the underline again.
 */
#include "appdoor/local_screen.h"

#include "platform/console/console.h"

namespace appdoor {

void HideCursor() {
  platform::TheScreen().SetCursorShape(platform::CursorShape::kHidden);
}

void ShowCursor() {
  platform::TheScreen().SetCursorShape(platform::CursorShape::kUnderline);
}

void LocalWrite(std::string_view text) {
  platform::TheScreen().Write(text);
}

void LocalLineEnd() {
  LocalWrite("\r\n");
}

}  // namespace appdoor
