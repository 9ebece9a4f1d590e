/*
 * Chooses the kind of line by what the input descriptor is, and passes false as ownership for a
 * terminal or socket, so that release leaves its descriptors open.
 */
#include "platform/lines/handed_line.h"

#include <string>

#include "platform/lines/serial_line.h"
#include "platform/lines/socket_line.h"
#include "platform/lines/stream_line.h"
#include "platform/system/descriptor_io.h"

namespace platform {

std::unique_ptr<CallerLine> AdoptCallerDescriptors(int input, int output) {
  // Checked apart because the switch looks at the input alone: a terminal input with a pipe as
  // output is taken as a terminal.
  if (KindOf(output) == DescriptorKind::kClosed) {
    return NoLine("descriptor " + std::to_string(output) + " is not open");
  }
  switch (KindOf(input)) {
    case DescriptorKind::kTerminal:
      return TakeTerminal(input, output, false);
    case DescriptorKind::kSocket:
      return TakeSocket(input, output, false);
    case DescriptorKind::kOther:
      return TakeStreams(input, output);
    case DescriptorKind::kClosed:
      break;
  }
  return NoLine("descriptor " + std::to_string(input) + " is not open");
}

}  // namespace platform
