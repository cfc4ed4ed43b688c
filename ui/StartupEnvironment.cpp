#include "StartupEnvironment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace sorvel {
namespace {

// The temporary folder Qt is given when no runtime folder is private: a device, not a folder,
// so the runtime folder Qt then tries to make in it fails to be made, for every user.
constexpr char NoFolder[] = "/dev/null";

struct UsersValue {
    std::string Name;
    std::optional<std::string> Value;  // none: the user had it unset
};

// The variables PrepareStartupEnvironment replaced, with the user's own values.
std::vector<UsersValue>& ReplacedVariables() {
    static std::vector<UsersValue> replaced;
    return replaced;
}

bool IsReplaced(std::string_view name) {
    const std::vector<UsersValue>& replaced = ReplacedVariables();
    return std::any_of(replaced.begin(), replaced.end(),
                       [name](const UsersValue& variable) { return variable.Name == name; });
}

void SetForQt(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    if ((old == nullptr && !value) || (old != nullptr && value && *value == old)) return;
    if (!IsReplaced(name))
        ReplacedVariables().push_back(
            {name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

QtMessageHandler qtMessageHandler = nullptr;

// Qt reports the runtime folder it could not make inside NoFolder at start-up and at each
// link: the program chose that on purpose, and the user has nothing to mend.
void WithoutNoFolderComplaints(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
    static const QString inNoFolder = QString::fromLatin1("'%1/").arg(QLatin1String(NoFolder));
    if (message.startsWith(QLatin1String("QStandardPaths: ")) && message.contains(inNoFolder))
        return;
    if (qtMessageHandler != nullptr) qtMessageHandler(type, context, message);
}

void HideComplaintsAboutNoFolder() {
    static const bool installed = [] {
        qtMessageHandler = qInstallMessageHandler(WithoutNoFolderComplaints);
        return true;
    }();
    static_cast<void>(installed);
}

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
    ReplacedVariables().clear();
    std::string runtime = Variable("XDG_RUNTIME_DIR");
    if (!IsPrivateFolder(runtime)) {
        runtime = PrivateRuntimeFolder();
        if (!runtime.empty()) {
            SetForQt("XDG_RUNTIME_DIR", runtime);
        } else {
            // Qt refuses any runtime folder that is not private and then makes
            // $TMPDIR/runtime-<user>; in NoFolder it cannot, and answers "none".
            SetForQt("XDG_RUNTIME_DIR", std::nullopt);
            SetForQt("TMPDIR", NoFolder);
            HideComplaintsAboutNoFolder();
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
    SetForQt("DBUS_SESSION_BUS_ADDRESS", address);
}

std::vector<std::string> UsersEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!IsReplaced(text.substr(0, text.find('=')))) entries.emplace_back(text);
    }
    for (const UsersValue& variable : ReplacedVariables())
        if (variable.Value) entries.push_back(variable.Name + '=' + *variable.Value);
    return entries;
}

}  // namespace sorvel
