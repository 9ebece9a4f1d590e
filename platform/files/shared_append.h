// Appending to a text file that several programs write into at once, such as a log or a file of
// records that every node of a board adds to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The permissions a file made by AppendShared gets (before the umask): the owner reads and
// writes, the group reads, nobody else has any.
constexpr unsigned kSharedFileMode = 0640;

// Appends `text` to the DOS text file `name` in one piece. An exclusive lock is held from before
// the end is looked for until the file is closed, so texts of programs that append at once never
// interleave. The text goes at the file's end, or at a Ctrl-Z within its last 128 bytes, where the
// file is cut. A missing file is created, and an existing one is never emptied: of several
// programs that find no file at once, all append to the one file the first of them made.
// `header` is written in front of the text when the file is empty once the lock is held (after
// the cut), so that exactly one writer starts a new file with it. A write that fails part way is
// taken back: the file is cut to its length before the text, so it never ends in half a text.
// A name that cannot be opened (a symbolic link to nothing, say) fails after a bounded number of
// tries, never by waiting; one whose directory cannot be listed fails at once, and nothing is
// made beside a file under another case. A new file gets kSharedFileMode; an existing one keeps
// its own. Returns the I/O result.
[[nodiscard]] int AppendShared(std::string_view name, std::string_view header,
                               std::string_view text);

// Why AppendShared on `name` would fail, as far as can be told without trying (nothing is
// created or changed): the file, or when there is none its directory, is not writable for this
// program's effective user, the name is a symbolic link to nothing, or it is not there as spelled
// and its directory cannot be listed (LookUpDosPath). nullopt when nothing speaks against it. A
// full disk shows only when the text is written.
std::optional<std::string> AppendRefusal(std::string_view name);

}  // namespace platform
