// The control characters of the PC character set that the suite's programs act on or send, by
// name.
#pragma once

namespace shared {

inline constexpr char kCtrlA = 0x01;
inline constexpr char kCtrlC = 0x03;
inline constexpr char kCtrlD = 0x04;
inline constexpr char kCtrlF = 0x06;
inline constexpr char kBell = 0x07;
inline constexpr char kBackspace = 0x08;
inline constexpr char kTab = 0x09;
inline constexpr char kLineFeed = 0x0A;
inline constexpr char kFormFeed = 0x0C;
inline constexpr char kCarriageReturn = 0x0D;  // also the Enter key
inline constexpr char kCtrlS = 0x13;
inline constexpr char kEscape = 0x1B;

}  // namespace shared
