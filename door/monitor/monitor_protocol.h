// The monitor's protocol between a door and the sysop's watchers, on a Unix-domain stream socket.
// Everything goes in frames: a type byte, the payload's length in two bytes (low byte first) and
// the payload. The door sends its node's info first, then the 80x25 screen whole and afterwards as
// the cells that changed, and at the session's end a last picture and the end; a watcher sends PC
// keys (already decoded, whole keys only) for the node's local keyboard and nothing else.
//
// Payloads (numbers low byte first):
//   info     version, node, minutes left (2, signed), idle seconds (4), caller's name (the rest)
//   picture  cursor column, cursor row (1-based), cursor hidden (0 or 1), 2000 x (character,
//            attribute), row by row
//   changes  cursor column, row, hidden as in picture, then runs: first cell (2), number of cells
//            (2), that many (character, attribute)
//   ended    nothing
//   refused  why: nothing for a watcher of a user the door does not take (all that the first doors
//            sent), "W" when the door has as many watchers as it takes
//   keys     PC key bytes: a character, or 0 and a scan code
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/screen.h"

namespace door::monitor {

inline constexpr uint8_t kProtocolVersion = 1;

enum class FrameType : uint8_t {
  kInfo = 'I',     // door: the node's info, the first frame of every connection
  kPicture = 'P',  // door: the whole screen
  kChanges = 'C',  // door: what changed since the last picture or changes
  kEnded = 'E',    // door: the session has ended; nothing follows
  kRefused = 'R',  // door: this connection is not allowed; nothing follows
  kKeys = 'K',     // watcher: keys for the node's local keyboard
};

// The longest payloads each side takes: the whole screen fits a picture frame; a keys frame holds a
// burst of typing.
inline constexpr size_t kMaxDoorPayload = 8192;
inline constexpr size_t kMaxKeysPayload = 256;

struct NodeInfo {
  uint8_t node = 0;
  int16_t minutes_left = 0;
  uint32_t idle_seconds = 0;
  std::string caller;  // at most 255 bytes, PC character set
};

inline constexpr int kCells = platform::Screen::kColumns * platform::Screen::kRows;

// The screen as a watcher sees it: the cells and the cursor.
struct ScreenPicture {
  std::array<platform::Cell, kCells> cells{};
  uint8_t cursor_column = 1;
  uint8_t cursor_row = 1;
  bool cursor_hidden = false;
  bool operator==(const ScreenPicture&) const = default;
};

ScreenPicture PictureOf(const platform::Screen& screen);

std::string EncodeInfo(const NodeInfo& info);
// The frame that brings a watcher who holds `before` (nullptr: nothing yet) up to `now`: the
// changed cells when that is shorter than the whole picture; empty when nothing changed.
std::string EncodePicture(const ScreenPicture& now, const ScreenPicture* before);
// A frame without payload (ended).
std::string EncodeSignal(FrameType type);

// Why a door refuses a watcher.
enum class Refusal {
  kUserNotTaken,     // the watcher is not of the door's user or root
  kTooManyWatchers,  // the door has as many watchers as it takes
};
std::string EncodeRefusal(Refusal why);
// `keys` (whole PC keys) in frames of at most kMaxKeysPayload bytes, split between keys.
std::vector<std::string> EncodeKeys(std::string_view keys);

struct Frame {
  FrameType type;
  std::string payload;
};

// Cuts the byte stream of one side into frames. It takes only the frame types its side may receive
// and payloads up to that side's bound; anything else breaks the stream for good.
class FrameReader {
 public:
  // What a door reads from a watcher, and what a watcher reads from a door.
  static FrameReader FromWatcher();
  static FrameReader FromDoor();

  // Bytes as they arrived; take the frames out with Next after each call, so that no more than one
  // frame and the last read are ever held.
  void Feed(std::string_view bytes);
  // The next whole frame; nullopt when none is complete yet, or once the stream is broken.
  std::optional<Frame> Next();
  bool Broken() const { return broken_; }

 private:
  FrameReader(std::vector<FrameType> accepted, size_t max_payload);

  std::vector<FrameType> accepted_;
  size_t max_payload_;
  std::string buffer_;
  size_t start_ = 0;  // where the next frame begins in buffer_
  bool broken_ = false;
};

// The info of an info payload; nullopt when it is malformed or of another protocol version.
std::optional<NodeInfo> DecodeInfo(std::string_view payload);
// Brings `picture` up to a picture or changes frame. False, with `picture` unchanged, when the
// frame is malformed: a cursor off the screen, a run beyond the last cell, a payload too short or
// too long.
bool ApplyPicture(const Frame& frame, ScreenPicture& picture);
// The reason of a refused payload; nullopt for one this side does not know (a later door's).
std::optional<Refusal> DecodeRefusal(std::string_view payload);
// The keys of a keys payload; nullopt when it does not hold whole keys (a 0 at its end).
std::optional<std::string> DecodeKeys(std::string_view payload);

}  // namespace door::monitor
