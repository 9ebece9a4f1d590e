// A socket as the caller's line: a connection handed over by the BBS, one this program makes to a
// BBS's door socket (TCP or Unix-domain), or one caller accepted on the loopback interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/lines/caller_line.h"

namespace platform {

// Takes over a connected socket (`input` and `output` may be the same); `owned`: closed at
// release.
std::unique_ptr<CallerLine> TakeSocket(int input, int output, bool owned);

// Connects to `host` (a name, an IPv4 or an IPv6 address) at `port`. nullptr when none of the
// host's addresses takes the connection.
std::unique_ptr<CallerLine> ConnectTcp(const std::string& host, uint16_t port);

// Connects to the Unix-domain stream socket at `path`. nullptr when there is none that listens, or
// the path is too long for a socket address.
std::unique_ptr<CallerLine> ConnectUnix(const std::string& path);

// Waits for one caller on 127.0.0.1 at `port` and takes that connection; the listening socket is
// closed as soon as the caller is in. nullptr when the port cannot be listened on.
std::unique_ptr<CallerLine> AcceptLoopbackCaller(uint16_t port);

}  // namespace platform
