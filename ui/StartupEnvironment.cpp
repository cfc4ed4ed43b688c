#include "StartupEnvironment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace sorvel {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsOwnSocket(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

// The folder Qt itself falls back on, $TMPDIR/runtime-<user>; used only if it exists.
std::string QtFallbackFolder() {
    std::string temp = Variable("TMPDIR");
    if (temp.empty()) temp = "/tmp";
    char real[PATH_MAX];
    const passwd* user = ::getpwuid(::geteuid());
    if (::realpath(temp.c_str(), real) == nullptr || user == nullptr) return {};
    return std::string(real) + "/runtime-" + user->pw_name;
}

// The user's runtime folder when the session did not name one (su, sudo, ssh, containers):
// the login manager's, Qt's own earlier one, or a private home; empty when none is private.
std::string PrivateRuntimeFolder() {
    const std::vector<std::string> candidates = {"/run/user/" + std::to_string(::geteuid()),
                                                 QtFallbackFolder(), Variable("HOME")};
    for (const std::string& folder : candidates)
        if (IsPrivateFolder(folder)) return folder;
    return {};
}

}  // namespace

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

std::string DBusSocketAddress(const std::string& socketPath) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string address = "unix:path=";
    for (const char c : socketPath) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= 'A' && byte <= 'Z') || byte == '-' || byte == '_' ||
                           byte == '/' || byte == '.' || byte == '\\' || byte == '*';
        if (plain) {
            address += c;
        } else {
            address += '%';
            address += Hex[byte >> 4];
            address += Hex[byte & 15];
        }
    }
    return address;
}

std::string WithoutLaunchingEntries(const std::string& address) {
    std::string kept;
    std::size_t start = 0;
    while (start <= address.size()) {
        const std::size_t end = std::min(address.find(';', start), address.size());
        const std::string entry = address.substr(start, end - start);
        const bool launches =
            entry.rfind("autolaunch:", 0) == 0 || entry.rfind("unixexec:", 0) == 0;
        if (!entry.empty() && !launches) kept += (kept.empty() ? "" : ";") + entry;
        start = end + 1;
    }
    return kept;
}

void PrepareStartupEnvironment() {
    std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (!IsPrivateFolder(runtime)) {
        const std::string folder = PrivateRuntimeFolder();
        if (!folder.empty()) {
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            runtime = folder;
        }
    }
    const std::string given = Variable("DBUS_SESSION_BUS_ADDRESS");
    std::string address = WithoutLaunchingEntries(given);
    if (address.empty()) {
        // "disabled:" names no transport the library knows: asking for the bus fails at
        // once, and nothing is launched.
        const std::string socket = runtime + "/bus";
        address = !runtime.empty() && IsOwnSocket(socket) ? DBusSocketAddress(socket) : "disabled:";
    }
    if (address != given) ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

}  // namespace sorvel
