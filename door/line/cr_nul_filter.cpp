/*
 * Copies the runs between CR NUL pairs, keeping the CR, and carries a trailing CR over to the next
 * call.
 */
#include "door/line/cr_nul_filter.h"

namespace door {

void CrNulFilter::Receive(std::string_view bytes, std::string& data) {
  if (bytes.empty()) return;
  // Read before the view shrinks: a lone NUL after a CR leaves it empty, without a last byte.
  const bool ends_with_cr = bytes.back() == '\r';
  if (after_cr_ && bytes.front() == '\0') bytes.remove_prefix(1);
  for (size_t cr; (cr = bytes.find("\r\0", 0, 2)) != std::string_view::npos;) {
    data.append(bytes.substr(0, cr + 1));
    bytes.remove_prefix(cr + 2);
  }
  data.append(bytes);
  after_cr_ = ends_with_cr;
}

}  // namespace door
