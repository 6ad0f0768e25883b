// Starting programs and opening documents the way a desktop shell does,
// without a command interpreter: a program gets its argument vector as
// given (no word splitting, no quoting, no expansion), and a document is
// handed to the desktop's opener for its type.
//
// Both calls return a start result: above 32 when started, otherwise one
// of the small codes below. Callers that only test "above 30" keep working.
#pragma once

#include <string>
#include <vector>

namespace plat {

constexpr int kStartOutOfMemory = 8;
constexpr int kStartFileNotFound = 2;
constexpr int kStartPathNotFound = 3;
constexpr int kStartAccessDenied = 5;
constexpr int kStartBadFormat = 11;
constexpr int kStartNoAssociation = 31;  // nothing on the desktop opens this
constexpr int kStartDone = 42;           // any value above 32 means started

// Starts argv[0] with the arguments argv (argv[0] included, as the program
// sees it). A name without '/' is looked for in the program folder first,
// then on PATH. folder, when not empty, is the new program's current
// directory. The caller does not wait: the program runs on its own and is
// reaped when it ends.
int StartProgram(const std::vector<std::string>& argv, const std::string& folder = {});

// Opens a file (a path) or an address ("https://...", "mailto:...") with
// the desktop's handler for it, as double-clicking it would. A path to a
// file that does not exist gives kStartFileNotFound.
int OpenDocument(const std::string& pathOrAddress);

struct Window;
// The first top-level window whose title contains `part` (case-sensitive),
// to place a document's window once it is open. Only the program's own
// windows are reachable: the display server keeps other programs' windows
// to themselves.
Window* FindWindowTitleContaining(const std::string& part);

}  // namespace plat
