#pragma once
// The environment the program gives itself before Qt starts, so that Qt neither starts a
// process nor creates a folder behind the user's back:
// - with no session bus address, the D-Bus library would start a bus through
//   "dbus-launch" found on PATH the first time Qt asks for the bus (accessibility does, on
//   X); the user's own bus is named when its socket is there, else a bus that never
//   connects;
// - Qt's platform start, and each link it opens, looks into the runtime folder for a
//   sandbox marker; with none set or an unusable one, Qt makes $TMPDIR/runtime-<user>. It
//   is pointed at a private folder that exists already; with none, Qt is given a temporary
//   folder inside /dev/null, where nothing can be made, and finds no runtime folder at all.
// The programs the user's browser is started through get the user's own values back.
// Threading: GUI thread only (the functions read and change the process's environment).

#include <string>
#include <vector>

namespace sorvel {

// Call once, before the QApplication exists. Usable settings of the user are kept; an
// address of the user's that would start a program loses those entries.
void PrepareStartupEnvironment();

// The program's environment ("NAME=value" entries) with the user's own values back where
// PrepareStartupEnvironment replaced them (a variable the user had unset left out): what
// a program started for the user, such as the desktop's opener, is given explicitly.
// The program itself keeps its own values.
std::vector<std::string> UsersEnvironment();

// A folder Qt takes as its runtime folder untouched: a real folder (not a link), owned by
// the effective user, of mode 0700 exactly. Qt refuses any other and makes one of its own.
bool IsPrivateFolder(const std::string& path);

// The session bus address of a socket path, its bytes escaped as D-Bus addresses want.
std::string DBusSocketAddress(const std::string& socketPath);

// A bus address without its entries that would start a program to reach the bus
// (autolaunch:, unixexec:); empty when no entry is left.
std::string WithoutLaunchingEntries(const std::string& address);

}  // namespace sorvel
