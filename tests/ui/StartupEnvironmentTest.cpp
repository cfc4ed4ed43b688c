// The environment the program gives itself before Qt starts: which folders Qt may take as
// its runtime folder untouched, the bus address of the user's own bus, what is kept, that
// Qt's own look for its runtime folder makes none, and what a started process gets.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "../engine/TempFolder.h"
#include "StartupEnvironment.h"

namespace sorvel::test {
namespace {

// Sets a variable (or unsets it, for nullopt) for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Folder(const TempFolder& tmp, const char* name, mode_t mode) {
    const std::string path = tmp.PathOf(name);
    ::mkdir(path.c_str(), 0700);
    ::chmod(path.c_str(), mode);
    return path;
}

void BindSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Qt changes the mode of a runtime folder that is not 0700, and replaces one that is not
// the user's own folder by one it makes: only a folder it leaves as it is will do.
TEST(StartupEnvironmentTest, OnlyAFolderQtLeavesAsItIsIsPrivate) {
    const TempFolder tmp;
    const std::string privateFolder = Folder(tmp, "private", 0700);
    ASSERT_EQ(::symlink(privateFolder.c_str(), tmp.PathOf("link").c_str()), 0);
    ::chmod(tmp.Write("file", "").c_str(), 0700);
    const struct {
        std::string path;
        bool isPrivate;
    } cases[] = {
        {privateFolder, true},
        {Folder(tmp, "open", 0755), false},
        {Folder(tmp, "group", 0750), false},
        {Folder(tmp, "narrow", 0500), false},
        {Folder(tmp, "sticky", 01700), false},
        {tmp.PathOf("link"), false},
        {tmp.PathOf("file"), false},
        {tmp.PathOf("missing"), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPrivateFolder(c.path), c.isPrivate) << c.path;
    if (::geteuid() == 0) {
        const std::string others = Folder(tmp, "others", 0700);
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(IsPrivateFolder(others));
    }
}

TEST(StartupEnvironmentTest, BusAddressEscapesWhatAddressesReserve) {
    EXPECT_EQ(DBusSocketAddress("/run/user/1000/bus"), "unix:path=/run/user/1000/bus");
    EXPECT_EQ(DBusSocketAddress("/tmp/a b,c;d=\xC3\xA9%/bus"),
              "unix:path=/tmp/a%20b%2cc%3bd%3d%c3%a9%25/bus");
}

// libdbus starts dbus-launch for an autolaunch: entry and the named program for a unixexec:
// one; the entries that reach a bus without a program stay, in their order.
TEST(StartupEnvironmentTest, BusAddressesLoseTheEntriesThatStartAProgram) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
        {"unix:path=/a;tcp:host=localhost,port=1", "unix:path=/a;tcp:host=localhost,port=1"},
        {"autolaunch:", ""},
        {"unixexec:path=/usr/bin/ssh,argv1=host", ""},
        {"unix:path=/a;autolaunch:;unix:abstract=b", "unix:path=/a;unix:abstract=b"},
        {"autolaunch:scope=*user;unix:path=/a;", "unix:path=/a"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WithoutLaunchingEntries(c.given), c.kept) << c.given;
}

TEST(StartupEnvironmentTest, UsableSettingsOfTheUserAreKept) {
    const TempFolder tmp;
    const std::string runtime = Folder(tmp, "runtime", 0700);
    const ScopedVariable folder("XDG_RUNTIME_DIR", runtime);
    const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/elsewhere");
    PrepareStartupEnvironment();
    EXPECT_EQ(Variable("XDG_RUNTIME_DIR"), runtime);
    EXPECT_EQ(Variable("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/elsewhere");
}

TEST(StartupEnvironmentTest, WithoutAnAddressThatReachesABusTheUsersOwnBusOrNone) {
    const TempFolder tmp;
    const std::string runtime = Folder(tmp, "runtime", 0700);
    const ScopedVariable folder("XDG_RUNTIME_DIR", runtime);
    const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    PrepareStartupEnvironment();
    EXPECT_EQ(Variable("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

    BindSocket(runtime + "/bus");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    PrepareStartupEnvironment();
    EXPECT_EQ(Variable("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + runtime + "/bus");

    ::setenv("DBUS_SESSION_BUS_ADDRESS", "autolaunch:", 1);
    PrepareStartupEnvironment();
    EXPECT_EQ(Variable("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + runtime + "/bus");
}

// An unset runtime folder, or one Qt would change or replace, gives way to a private one
// that exists (the home folder here, unless the login manager's is there).
TEST(StartupEnvironmentTest, AnUnusableRuntimeFolderGivesWayToAPrivateOne) {
    const TempFolder tmp;
    const std::string home = Folder(tmp, "home", 0700);
    const std::string open = Folder(tmp, "open", 0755);
    const ScopedVariable homeVariable("HOME", home);
    const ScopedVariable temp("TMPDIR", tmp.Path());  // no runtime folder of Qt's there
    const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    for (const std::optional<std::string>& set :
         {std::optional<std::string>(), std::optional(open), std::optional(tmp.PathOf("gone"))}) {
        const ScopedVariable folder("XDG_RUNTIME_DIR", set);
        PrepareStartupEnvironment();
        const std::string chosen = Variable("XDG_RUNTIME_DIR");
        EXPECT_TRUE(IsPrivateFolder(chosen)) << chosen;
        EXPECT_TRUE(chosen == home || chosen.rfind("/run/user/", 0) == 0) << chosen;
    }
}

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().string());
    return names;
}

// With no private folder anywhere, Qt (which looks for a sandbox marker in its runtime folder
// at start-up and again at each link) finds no runtime folder and makes none.
TEST(StartupEnvironmentTest, WithNoPrivateFolderQtMakesNoRuntimeFolder) {
    const TempFolder tmp;
    const ScopedVariable home("HOME", Folder(tmp, "home", 0755));
    const ScopedVariable temp("TMPDIR", tmp.Path());
    const ScopedVariable folder("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const std::set<std::string> before = Listing(tmp.Path());
    PrepareStartupEnvironment();
    const QString found = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_TRUE(QStandardPaths::locate(QStandardPaths::RuntimeLocation, "flatpak-info").isEmpty());
    // The login manager's folder, where there is one, is taken as it is.
    EXPECT_TRUE(found.isEmpty() || IsPrivateFolder(found.toStdString())) << found.toStdString();
    EXPECT_EQ(Listing(tmp.Path()), before);
}

// Each variable's value in a new process started now: "-" when it is unset.
std::map<std::string, std::string> SeenByANewProcess(const std::vector<const char*>& names) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string seen;
        for (const char* name : names) {
            const char* value = std::getenv(name);
            seen += std::string(value != nullptr ? value : "-") + '\n';
        }
        const bool written =
            ::write(ends[1], seen.data(), seen.size()) == static_cast<ssize_t>(seen.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    for (const char* name : names) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        values[name] = text.substr(start, end - start);
        start = end + 1;
    }
    return values;
}

// The browser a link starts is given the user's own runtime folder, bus and temporary
// folder (none, none and their own here), and whatever else the program's environment
// holds, each once; the program keeps its own values, and so does a process it starts.
TEST(StartupEnvironmentTest, AProcessStartedForALinkGetsTheUsersValuesBack) {
    const std::vector<const char*> names = {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "TMPDIR",
                                            "SORVEL_SET_LATER"};
    for (const mode_t homeMode : {0700, 0755}) {
        const TempFolder tmp;
        const ScopedVariable home("HOME", Folder(tmp, "home", homeMode));
        const ScopedVariable temp("TMPDIR", tmp.Path());
        const ScopedVariable folder("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        const ScopedVariable later("SORVEL_SET_LATER", std::nullopt);
        PrepareStartupEnvironment();
        ::setenv("SORVEL_SET_LATER", "kept", 1);
        const std::map<std::string, std::string> programs = SeenByANewProcess(names);
        ASSERT_EQ(programs.size(), names.size());
        EXPECT_EQ(programs.at("DBUS_SESSION_BUS_ADDRESS"), Variable("DBUS_SESSION_BUS_ADDRESS"));
        EXPECT_NE(programs.at("DBUS_SESSION_BUS_ADDRESS"), "-");
        std::map<std::string, std::string> users;
        for (const std::string& entry : UsersEnvironment()) {
            const std::size_t equals = entry.find('=');
            ASSERT_NE(equals, std::string::npos) << entry;
            EXPECT_TRUE(users.emplace(entry.substr(0, equals), entry.substr(equals + 1)).second)
                << "twice: " << entry;
        }
        EXPECT_EQ(users.count("XDG_RUNTIME_DIR"), 0u);
        EXPECT_EQ(users.count("DBUS_SESSION_BUS_ADDRESS"), 0u);
        EXPECT_EQ(users["TMPDIR"], tmp.Path()) << "home mode " << std::oct << homeMode;
        EXPECT_EQ(users["SORVEL_SET_LATER"], "kept");
        EXPECT_EQ(users["HOME"], Variable("HOME"));
        // The program keeps its own, and so does any other process it starts.
        EXPECT_EQ(SeenByANewProcess(names), programs) << "home mode " << std::oct << homeMode;
    }
}

}  // namespace
}  // namespace sorvel::test
