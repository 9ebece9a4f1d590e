#include "door/monitor/monitor_protocol.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace door::monitor {

namespace {

constexpr size_t kHeaderSize = 3;     // type, length low, length high
constexpr size_t kCursorSize = 3;     // column, row, hidden
constexpr size_t kRunHeaderSize = 4;  // first cell, number of cells
constexpr size_t kPicturePayload = kCursorSize + 2 * kCells;
// Equal cells between two changes that are cheaper sent again than a new run's header.
constexpr int kMergeGap = 2;
constexpr size_t kLongestName = 255;
constexpr std::string_view kTooManyWatchersReason = "W";

void PutByte(std::string& out, uint8_t value) {
  out += static_cast<char>(value);
}
void PutWord(std::string& out, uint16_t value) {
  PutByte(out, static_cast<uint8_t>(value & 0xFF));
  PutByte(out, static_cast<uint8_t>(value >> 8));
}

uint8_t ByteAt(std::string_view bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]);
}
uint16_t WordAt(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8);
}

std::string Framed(FrameType type, std::string_view payload) {
  std::string frame;
  frame.reserve(kHeaderSize + payload.size());
  PutByte(frame, static_cast<uint8_t>(type));
  // The header has 16 bits for the length, so a payload over 65535 bytes would be announced too
  // short; a whole picture has 4003.
  PutWord(frame, static_cast<uint16_t>(payload.size()));
  frame.append(payload);
  return frame;
}

void PutCursor(std::string& out, const ScreenPicture& picture) {
  PutByte(out, picture.cursor_column);
  PutByte(out, picture.cursor_row);
  PutByte(out, picture.cursor_hidden ? 1 : 0);
}

// A cell is its character and its attribute in memory as on the wire, so runs go as they are.
static_assert(sizeof(platform::Cell) == 2 && offsetof(platform::Cell, character) == 0 &&
              offsetof(platform::Cell, attribute) == 1);

void PutCells(std::string& out, const ScreenPicture& picture, int first, int count) {
  out.append(reinterpret_cast<const char*>(&picture.cells[first]), 2 * static_cast<size_t>(count));
}

// The changes payload from `before` to `now`; stops (and is then no shorter than a picture) once it
// grows as long as the whole picture.
std::string ChangesPayload(const ScreenPicture& now, const ScreenPicture& before) {
  std::string payload;
  payload.reserve(kPicturePayload);
  PutCursor(payload, now);
  for (int cell = 0; cell < kCells && payload.size() < kPicturePayload; ++cell) {
    // Rows that did not change are passed over whole.
    if (cell % platform::Screen::kColumns == 0 &&
        std::memcmp(&now.cells[cell], &before.cells[cell],
                    platform::Screen::kColumns * sizeof(platform::Cell)) == 0) {
      // Lands on the row's last cell, and the loop's own step then reaches the next row: from 80
      // to 159, then 160.
      cell += platform::Screen::kColumns - 1;
      continue;
    }
    if (now.cells[cell] == before.cells[cell]) continue;
    int last = cell;
    // Up to two equal cells are bridged, as they cost 4 bytes, the same as a run header. Changes
    // at cells 10 and 13 leave a gap of 2 and give one run of four cells; at 10 and 14 the gap is
    // 3 and the run ends at 10. A run may cross into the next row.
    for (int next = cell + 1; next < kCells && next - last - 1 <= kMergeGap; ++next) {
      if (now.cells[next] != before.cells[next]) last = next;
    }
    const int count = last - cell + 1;
    PutWord(payload, static_cast<uint16_t>(cell));
    PutWord(payload, static_cast<uint16_t>(count));
    PutCells(payload, now, cell, count);
    cell = last;
  }
  return payload;
}

// The cursor of a picture or changes payload, when it lies on the screen.
bool TakeCursor(std::string_view payload, ScreenPicture& picture) {
  if (payload.size() < kCursorSize) return false;
  const uint8_t column = ByteAt(payload, 0), row = ByteAt(payload, 1), hidden = ByteAt(payload, 2);
  if (column < 1 || column > platform::Screen::kColumns || row < 1 ||
      row > platform::Screen::kRows || hidden > 1) {
    return false;
  }
  picture.cursor_column = column;
  picture.cursor_row = row;
  picture.cursor_hidden = hidden == 1;
  return true;
}

void TakeCells(std::string_view bytes, ScreenPicture& picture, int first, int count) {
  std::memcpy(&picture.cells[first], bytes.data(), 2 * static_cast<size_t>(count));
}

// The runs of a changes payload after its cursor, each checked; false when one is malformed.
template <typename RunAction>
bool ForEachRun(std::string_view runs, RunAction&& act) {
  while (!runs.empty()) {
    if (runs.size() < kRunHeaderSize) return false;
    // Held as int, so the sum cannot wrap at 16 bits: first 1999 with count 1 ends at 2000 and
    // passes, with count 2 it is refused.
    const int first = WordAt(runs, 0), count = WordAt(runs, 2);
    const size_t length = kRunHeaderSize + 2 * static_cast<size_t>(count);
    if (count == 0 || first + count > kCells || runs.size() < length) return false;
    // The view reaches to the end of the payload, later runs included, so the action must read no
    // more than count cells from it.
    act(runs.substr(kRunHeaderSize), first, count);
    runs.remove_prefix(length);
  }
  return true;
}

}  // namespace

ScreenPicture PictureOf(const platform::Screen& screen) {
  ScreenPicture picture;
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    std::copy_n(&screen.At(1, row), platform::Screen::kColumns,
                picture.cells.begin() + (row - 1) * platform::Screen::kColumns);
  }
  picture.cursor_column = static_cast<uint8_t>(screen.AbsoluteCursorColumn());
  picture.cursor_row = static_cast<uint8_t>(screen.AbsoluteCursorRow());
  picture.cursor_hidden = screen.Shape() == platform::CursorShape::kHidden;
  return picture;
}

std::string EncodeInfo(const NodeInfo& info) {
  std::string payload;
  PutByte(payload, kProtocolVersion);
  PutByte(payload, info.node);
  // Negative minutes travel as two's complement, -1 as 0xFFFF, and the cast to int16_t in
  // DecodeInfo brings the sign back.
  PutWord(payload, static_cast<uint16_t>(info.minutes_left));
  PutWord(payload, static_cast<uint16_t>(info.idle_seconds & 0xFFFF));
  PutWord(payload, static_cast<uint16_t>(info.idle_seconds >> 16));
  // Cut to 255 bytes because DecodeInfo refuses a longer name, and the whole info with it.
  payload.append(std::string_view(info.caller).substr(0, kLongestName));
  return Framed(FrameType::kInfo, payload);
}

std::string EncodePicture(const ScreenPicture& now, const ScreenPicture* before) {
  if (before != nullptr) {
    if (*before == now) return "";
    const std::string changes = ChangesPayload(now, *before);
    // At 4003 bytes or more ChangesPayload may have stopped before the last change, so its result
    // is dropped and the whole picture goes instead.
    if (changes.size() < kPicturePayload) return Framed(FrameType::kChanges, changes);
  }
  std::string payload;
  payload.reserve(kPicturePayload);
  PutCursor(payload, now);
  PutCells(payload, now, 0, kCells);
  return Framed(FrameType::kPicture, payload);
}

std::string EncodeSignal(FrameType type) {
  return Framed(type, {});
}

std::string EncodeRefusal(Refusal why) {
  return Framed(FrameType::kRefused,
                why == Refusal::kTooManyWatchers ? kTooManyWatchersReason : std::string_view());
}

std::vector<std::string> EncodeKeys(std::string_view keys) {
  std::vector<std::string> frames;
  while (!keys.empty()) {
    size_t length = 0;
    while (length < keys.size()) {
      // A 0 takes the byte after it along. A lone 0 at the very end would go out as it is and be
      // refused by DecodeKeys.
      const size_t key = keys[length] == '\0' && length + 1 < keys.size() ? 2 : 1;
      // A two-byte key that would end at 257 waits for the next frame, leaving this one at 255.
      // One key always fits, so the outer loop makes progress.
      if (length + key > kMaxKeysPayload) break;
      length += key;
    }
    frames.push_back(Framed(FrameType::kKeys, keys.substr(0, length)));
    keys.remove_prefix(length);
  }
  return frames;
}

FrameReader::FrameReader(std::vector<FrameType> accepted, size_t max_payload)
    : accepted_(std::move(accepted)), max_payload_(max_payload) {}

FrameReader FrameReader::FromWatcher() {
  return FrameReader({FrameType::kKeys}, kMaxKeysPayload);
}

FrameReader FrameReader::FromDoor() {
  return FrameReader({FrameType::kInfo, FrameType::kPicture, FrameType::kChanges, FrameType::kEnded,
                      FrameType::kRefused},
                     kMaxDoorPayload);
}

void FrameReader::Feed(std::string_view bytes) {
  if (broken_) return;
  // Frames already taken are dropped here in one go; Next only moves start_, which spares shifting
  // the buffer for each frame.
  buffer_.erase(0, start_);
  start_ = 0;
  buffer_.append(bytes);
}

std::optional<Frame> FrameReader::Next() {
  if (broken_ || buffer_.size() - start_ < kHeaderSize) return std::nullopt;
  const std::string_view header = std::string_view(buffer_).substr(start_, kHeaderSize);
  const auto type = static_cast<FrameType>(ByteAt(header, 0));
  const size_t length = WordAt(header, 1);
  // Judged on the header alone, before the payload has arrived, so a length over the bound is not
  // waited for.
  if (std::find(accepted_.begin(), accepted_.end(), type) == accepted_.end() ||
      length > max_payload_) {
    broken_ = true;
    buffer_.clear();
    start_ = 0;
    return std::nullopt;
  }
  if (buffer_.size() - start_ < kHeaderSize + length) return std::nullopt;
  Frame frame{type, buffer_.substr(start_ + kHeaderSize, length)};
  start_ += kHeaderSize + length;
  return frame;
}

std::optional<NodeInfo> DecodeInfo(std::string_view payload) {
  constexpr size_t kFixedPart = 8;
  if (payload.size() < kFixedPart || payload.size() > kFixedPart + kLongestName ||
      ByteAt(payload, 0) != kProtocolVersion) {
    return std::nullopt;
  }
  NodeInfo info;
  info.node = ByteAt(payload, 1);
  info.minutes_left = static_cast<int16_t>(WordAt(payload, 2));
  // Widened before the shift, so that a high half of 0x8000 or more does not run into the sign bit
  // of an int.
  info.idle_seconds = WordAt(payload, 4) | static_cast<uint32_t>(WordAt(payload, 6)) << 16;
  info.caller = std::string(payload.substr(kFixedPart));
  return info;
}

bool ApplyPicture(const Frame& frame, ScreenPicture& picture) {
  const std::string_view payload = frame.payload;
  // The work is done on a copy that starts from the caller's picture, so cells outside the runs of
  // a changes frame keep their content.
  ScreenPicture cursor = picture;
  if (!TakeCursor(payload, cursor)) return false;
  const std::string_view cells = payload.substr(kCursorSize);
  if (frame.type == FrameType::kPicture) {
    if (payload.size() != kPicturePayload) return false;
    TakeCells(cells, cursor, 0, kCells);
    picture = cursor;
    return true;
  }
  if (frame.type != FrameType::kChanges) return false;
  // Checked whole before anything is taken, so that a bad frame leaves the picture as it was.
  if (!ForEachRun(cells, [](std::string_view, int, int) {})) return false;
  ForEachRun(cells, [&cursor](std::string_view bytes, int first, int count) {
    TakeCells(bytes, cursor, first, count);
  });
  picture = cursor;
  return true;
}

std::optional<Refusal> DecodeRefusal(std::string_view payload) {
  if (payload.empty()) return Refusal::kUserNotTaken;
  if (payload == kTooManyWatchersReason) return Refusal::kTooManyWatchers;
  return std::nullopt;
}

std::optional<std::string> DecodeKeys(std::string_view payload) {
  for (size_t i = 0; i < payload.size(); ++i) {
    if (payload[i] != '\0') continue;
    // 0 0 is one key, but 0 0 0 is refused: the second 0 is passed over as a scan code and the
    // third has none.
    if (i + 1 == payload.size()) return std::nullopt;
    ++i;  // the scan code, whatever its value
  }
  return std::string(payload);
}

}  // namespace door::monitor
