// A whole session in the real window never writes the files it shows: opened, paged to the
// end, searched, through every code page, TXT - HEX, word wrap and closed, on read-only
// files in a read-only folder, as user nobody where the test can drop to it. The files'
// SHA-256 and times stay, and a watch on the folder sees reads only.
//
// The session runs in a fresh run of this test program, started for it alone: a forked
// copy of a process whose Qt thread pools already run would wait for threads it lacks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "../engine/Unprivileged.h"
#include "PageBarWidget.h"
#include "QtTextPane.h"
#include "UiTestSupport.h"
#include "Unit1.h"

namespace sorvel::test {
namespace {

constexpr std::int64_t LargeSize = 2 << 20;
constexpr std::int64_t NeedleAt = 1536 * 1024 + 5;
// Set in the fresh run: "<report descriptor>|<large file>|<small file>".
constexpr const char* SessionVariable = "SORVEL_READ_ONLY_SESSION";

// What must not change: the bytes, the size and the modification and change times.
std::string Fingerprint(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "unreadable";
    const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    struct stat info {};
    ::stat(path.c_str(), &info);
    return digest.toHex().toStdString() + " size " + std::to_string(info.st_size) + " mtime " +
           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
           " ctime " + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec) + " mode " + std::to_string(info.st_mode);
}

// The events a watch on the folder collected, by kind: "open", "read", or the name of a
// change ("modify", "attrib", "close-write", "create", ...).
std::vector<std::string> DrainEvents(int watch) {
    std::vector<std::string> kinds;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const struct {
                std::uint32_t Mask;
                const char* Kind;
            } kinds_[] = {
                {IN_OPEN, "open"},        {IN_ACCESS, "read"},   {IN_CLOSE_NOWRITE, "close"},
                {IN_MODIFY, "modify"},    {IN_ATTRIB, "attrib"}, {IN_CLOSE_WRITE, "close-write"},
                {IN_CREATE, "create"},    {IN_DELETE, "delete"}, {IN_MOVED_FROM, "moved-from"},
                {IN_MOVED_TO, "moved-to"}};
            for (const auto& kind : kinds_)
                if (event->mask & kind.Mask) kinds.push_back(kind.Kind);
            at += sizeof(inotify_event) + event->len;
        }
    }
    return kinds;
}

// The session in the window; a report of what it saw, so a session that silently did
// nothing cannot pass as one that wrote nothing.
std::string RunSession(const std::string& large, const std::string& small) {
    RecordingDialogs dialogs;
    TForm1 form(dialogs);
    std::string argument = large;
    char program[] = "sorvel";
    char* argv[] = {program, argument.data(), nullptr};
    form.FormCreate(2, argv);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return "window not shown";
    QSignalSpy closed(&form, &TForm1::MainWindowClosed);
    std::string report;
    const auto note = [&report](const std::string& what) { report += what + "|"; };
    PageBar& bar = form.PageBarModel();

    QTest::keyClick(form.Memo1(), Qt::Key_End, Qt::ControlModifier);
    note("end " + std::to_string(bar.Position() == bar.Max()));
    QTest::keyClick(form.Memo1(), Qt::Key_Home);
    form.ScrollBar1()->setValue(form.ScrollBar1()->maximum());
    note("bar end " + std::to_string(bar.Position() == bar.Max()));
    QTest::keyClick(form.Memo1(), Qt::Key_Home);
    form.Edit1()->setText("needle");
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
    note("found " + form.Memo1()->LineText(1).substr(0, 8));
    for (int press = 0; press < 3; ++press) QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);
    note(form.Label3()->text().toStdString());
    for (int press = 0; press < 2; ++press) QTest::mouseClick(form.Button5(), Qt::LeftButton);
    QTest::mouseClick(form.BitBtn3(), Qt::LeftButton);
    note("wrap " + std::to_string(form.Memo1()->WordWrap()));

    form.RunCommand([&form, &small] { form.Engine().OpenFile(small); });
    QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);  // from DOS to UCODE: read as UTF-16
    note(form.Label3()->text().toStdString() + " " + form.Memo1()->Text());
    form.Edit1()->setText("text");
    QTest::keyClick(form.Edit1(), Qt::Key_Return);
    note("selected " + std::to_string(form.Memo1()->SelStart()));
    for (int press = 0; press < 2; ++press) QTest::mouseClick(form.BitBtn1(), Qt::LeftButton);
    QTest::mouseClick(form.Button5(), Qt::LeftButton);
    QTest::mouseClick(form.BitBtn3(), Qt::LeftButton);
    QTest::keyClick(form.Memo1(), Qt::Key_Escape);
    note("closed " + std::to_string(closed.count()));
    note("messages " + std::to_string(dialogs.Messages.size()));
    for (const auto& message : dialogs.Messages) note(message.Text);
    return report;
}

// In the fresh run: drop to nobody where this is root, run the session, send the report.
void RunAsSessionProcess(const std::string& request) {
    const std::size_t first = request.find('|'), second = request.find('|', first + 1);
    const int reportFd = std::atoi(request.substr(0, first).c_str());
    const bool dropped = ::geteuid() != 0 || DropToNobody();
    const std::string report =
        (dropped ? "" : "still root|") +
        RunSession(request.substr(first + 1, second - first - 1), request.substr(second + 1)) +
        "uid " + std::to_string(::geteuid());
    for (std::size_t sent = 0; sent < report.size();) {
        const ssize_t wrote = ::write(reportFd, report.data() + sent, report.size() - sent);
        if (wrote <= 0) break;
        sent += static_cast<std::size_t>(wrote);
    }
    ::close(reportFd);
}

// Starts this test alone in a fresh run of the program and waits up to a minute for its
// report; nothing when it could not start, failed or took too long.
std::optional<std::string> RunSessionInFreshProcess(const std::string& large,
                                                    const std::string& small) {
    int ends[2];
    if (::pipe(ends) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string request = std::to_string(ends[1]) + "|" + large + "|" + small;
        ::setenv(SessionVariable, request.c_str(), 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::execl("/proc/self/exe", "ui_tests", "--gtest_filter=ReadOnlySession.*", nullptr);
        ::_exit(127);
    }
    ::close(ends[1]);
    std::string report;
    pollfd waiting{ends[0], POLLIN, 0};
    char chunk[512];
    bool late = false;
    while (!(late = ::poll(&waiting, 1, 60000) <= 0)) {
        const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
        if (got <= 0) break;
        report.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (late && child > 0) ::kill(child, SIGKILL);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || late || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || report.empty())
        return std::nullopt;
    return report;
}

TEST(ReadOnlySession, ShowsEverythingAndWritesNothing) {
    if (const char* request = std::getenv(SessionVariable)) return RunAsSessionProcess(request);
    TempFolder folder;
    const std::string shelf = folder.PathOf("shelf");
    ASSERT_EQ(::mkdir(shelf.c_str(), 0755), 0);
    const std::string large = shelf + "/large.bin";
    const std::string small = shelf + "/small.txt";
    folder.WriteSparse("shelf/large.bin", LargeSize,
                       {{NeedleAt, "NEEDLE"}, {LargeSize - 4, "END."}});
    folder.Write("shelf/small.txt", std::string("\xFF\xFEs\0m\0a\0l\0l\0 \0t\0e\0x\0t\0", 22));
    ASSERT_EQ(::chmod(large.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(small.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(shelf.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);  // nobody may pass through
    const std::string before = Fingerprint(large) + " / " + Fingerprint(small);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, shelf.c_str(), IN_ALL_EVENTS), 0);
    std::optional<std::string> report = RunSessionInFreshProcess(large, small);
    ASSERT_TRUE(report) << "the session's own run failed";
    const std::vector<std::string> events = DrainEvents(watch);
    ::close(watch);
    ::chmod(shelf.c_str(), 0755);  // so that the folder can be removed

    if (report->ends_with("uid 0"))
        std::cout << "[ NOTE     ] the session ran as root: only the watch and the digests tell\n";
    const std::string needleRow = "00180000";
    EXPECT_TRUE(
        report->starts_with("end 1|bar end 1|found " + needleRow +
                            "|DOS|wrap 1|UCODE small text|selected 6|closed 1|messages 0|uid "))
        << *report;
    if (::geteuid() == 0) {
        EXPECT_TRUE(report->ends_with("uid 65534")) << *report;
    }
    EXPECT_EQ(Fingerprint(large) + " / " + Fingerprint(small), before);
    const std::vector<std::string> changes = [&] {
        std::vector<std::string> found;
        for (const std::string& kind : events)
            if (kind != "open" && kind != "read" && kind != "close") found.push_back(kind);
        return found;
    }();
    EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
    EXPECT_NE(std::find(events.begin(), events.end(), "read"), events.end())
        << "the watch saw no read at all";
}

}  // namespace
}  // namespace sorvel::test
