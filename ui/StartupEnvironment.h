#pragma once
// The environment the program gives itself before Qt starts, so that Qt neither starts a
// process nor creates a folder behind the user's back:
// - with no session bus address, the D-Bus library would start a bus through
//   "dbus-launch" found on PATH the first time Qt asks for the bus (accessibility does, on
//   X); the user's own bus is named when its socket is there, else a bus that never
//   connects;
// - Qt's platform start looks into the runtime folder (for a sandbox marker) and, with none
//   set or an unusable one, makes $TMPDIR/runtime-<user>; it is pointed at a private folder
//   that exists already.

#include <string>

namespace sorvel {

// Call once, before the QApplication exists. Usable settings of the user are kept; an
// address of the user's that would start a program loses those entries.
void PrepareStartupEnvironment();

// A folder Qt takes as its runtime folder untouched: a real folder (not a link), owned by
// the effective user, of mode 0700 exactly. Qt would change the mode of any other.
bool IsPrivateFolder(const std::string& path);

// The session bus address of a socket path, its bytes escaped as D-Bus addresses want.
std::string DBusSocketAddress(const std::string& socketPath);

// A bus address without its entries that would start a program to reach the bus
// (autolaunch:, unixexec:); empty when no entry is left.
std::string WithoutLaunchingEntries(const std::string& address);

}  // namespace sorvel
