// The escape scanner of the door's output on any bytes in writes of any size. What it hands over
// must be the bytes themselves, in order, each once; the same however the bytes are cut, and for
// either kind of text runs; text only from 20h up, controls only below 20h and never ESC; every
// finished sequence as its bytes say (ESC, intermediates and a final from "0" to "~", or ESC "[",
// parameter bytes and a final from "@" to "~", at most 255 of them kept); a control sequence is
// never cut off, an escape sequence only by a byte that is neither intermediate nor final.
//
// Input: the bytes from the front; from the back, the length of each write.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/line/escape_scanner.h"
#include "fuzz/byte_reads.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kMaxWrite = 24;
constexpr char kEscape = 0x1B;

struct Event {
  enum class Kind { kText, kControl, kSequenceBytes, kSequence } kind;
  std::string bytes;  // for a sequence: kind letter, collected bytes, final byte
};

bool IsIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

// The calls in order; runs of text and parts of sequences that follow each other joined, so that
// the events are the same however the bytes were cut.
template <door::TextRuns kRuns>
struct EventLog {
  static constexpr door::TextRuns kTextRuns = kRuns;
  std::vector<Event> events;

  void Add(Event::Kind kind, std::string_view bytes) {
    if (!events.empty() && events.back().kind == kind && kind != Event::Kind::kControl) {
      events.back().bytes += bytes;
    } else {
      events.push_back({kind, std::string(bytes)});
    }
  }
  void Text(std::string_view run) {
    FUZZ_CHECK(!run.empty());
    for (char byte : run) FUZZ_CHECK(static_cast<uint8_t>(byte) >= 0x20);
    if (kRuns == door::TextRuns::kAsciiApart) {
      const bool ascii = static_cast<uint8_t>(run.front()) < 0x7F;
      for (char byte : run) FUZZ_CHECK((static_cast<uint8_t>(byte) < 0x7F) == ascii);
    }
    Add(Event::Kind::kText, run);
  }
  void Control(char byte) {
    FUZZ_CHECK(static_cast<uint8_t>(byte) < 0x20 && byte != kEscape);
    Add(Event::Kind::kControl, std::string_view(&byte, 1));
  }
  void SequenceBytes(std::string_view bytes) {
    FUZZ_CHECK(!bytes.empty());
    Add(Event::Kind::kSequenceBytes, bytes);
  }
  void Sequence(const door::EscapeSequence& sequence) {
    const bool control = sequence.kind == door::EscapeSequence::Kind::kControl;
    FUZZ_CHECK(control ? sequence.intermediates.empty() : sequence.parameters.empty());
    std::string entry(1, control ? 'C' : 'E');
    entry += control ? sequence.parameters : sequence.intermediates;
    entry += sequence.final_byte;
    events.push_back({Event::Kind::kSequence, entry});
  }
};

template <door::TextRuns kRuns>
std::vector<Event> Scanned(const std::vector<std::string>& writes) {
  door::EscapeScanner scanner;
  EventLog<kRuns> log;
  for (const std::string& write : writes) {
    scanner.Scan(write, log);
    FUZZ_CHECK(scanner.Collected().size() <= door::EscapeScanner::kMaxCollected);
  }
  return log.events;
}

bool SameEvents(const std::vector<Event>& a, const std::vector<Event>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].bytes != b[i].bytes) return false;
  }
  return true;
}

// The sequence whose bytes `since_escape` are (from its last ESC on), finished as `entry` says.
void CheckFinished(std::string_view since_escape, std::string_view entry) {
  FUZZ_CHECK(since_escape.size() >= 2 && since_escape.front() == kEscape);
  const uint8_t final_byte = static_cast<uint8_t>(entry.back());
  FUZZ_CHECK(static_cast<uint8_t>(since_escape.back()) == final_byte);
  const std::string_view collected = entry.substr(1, entry.size() - 2);
  std::string_view body = since_escape.substr(1, since_escape.size() - 2);
  if (entry.front() == 'C') {
    FUZZ_CHECK(!body.empty() && body.front() == '[');
    body.remove_prefix(1);
    FUZZ_CHECK(final_byte >= 0x40 && final_byte <= 0x7E);
  } else {
    FUZZ_CHECK(final_byte >= 0x30 && final_byte <= 0x7E);
    FUZZ_CHECK(!(final_byte == '[' && body.empty()));
    for (char byte : body) FUZZ_CHECK(IsIntermediate(static_cast<uint8_t>(byte)));
  }
  FUZZ_CHECK(collected == body.substr(0, door::EscapeScanner::kMaxCollected));
}

// The events against the bytes they were made of.
void CheckEvents(const std::vector<Event>& events, std::string_view whole) {
  std::string delivered;
  std::string open;  // the bytes of the sequence under way, from its last ESC on
  for (const Event& event : events) {
    switch (event.kind) {
      case Event::Kind::kSequenceBytes:
        delivered += event.bytes;
        for (char byte : event.bytes) {
          if (byte == kEscape) open.clear();
          open += byte;
        }
        FUZZ_CHECK(open.front() == kEscape);
        break;
      case Event::Kind::kSequence:
        CheckFinished(open, event.bytes);
        open.clear();
        break;
      case Event::Kind::kText:
      case Event::Kind::kControl:
        delivered += event.bytes;
        if (!open.empty()) {
          // A sequence cut off: an escape sequence, by a byte that cannot go on with it.
          FUZZ_CHECK(open.size() < 2 || open[1] != '[');
          const uint8_t cutting = static_cast<uint8_t>(event.bytes.front());
          FUZZ_CHECK(cutting < 0x20 || cutting >= 0x7F);
          open.clear();
        }
        break;
    }
  }
  FUZZ_CHECK(delivered == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::vector<std::string> writes = fuzz::ConsumeReads(provider, kMaxWrite);
  const std::string whole = fuzz::Joined(writes);
  std::vector<std::string> bytes;
  for (char byte : whole) bytes.emplace_back(1, byte);

  const std::vector<Event> by_byte = Scanned<door::TextRuns::kWhole>(bytes);
  CheckEvents(by_byte, whole);
  FUZZ_CHECK(SameEvents(Scanned<door::TextRuns::kWhole>(writes), by_byte));
  FUZZ_CHECK(SameEvents(Scanned<door::TextRuns::kWhole>({whole}), by_byte));
  FUZZ_CHECK(SameEvents(Scanned<door::TextRuns::kAsciiApart>(writes), by_byte));
  return 0;
}
