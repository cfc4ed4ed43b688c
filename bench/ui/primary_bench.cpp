// The primary selection of the line view through the real window on a 64 MiB log: the mouse
// release that ends a selection from its start to its last page (which offers it as PRIMARY), and a
// paste of it by another program (xclip, when installed), with the bytes it got.
// Needs a platform with a selection clipboard: run it on an X server (xvfb-run, or
// tests/ui/on_x_server.sh).
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchFolder.h"
#include "BenchFigures.h"
#include "BenchWindow.h"
#include "QtTextPane.h"
#include "Unit1.h"

namespace {

constexpr std::int64_t LogSize = std::int64_t{64} << 20;

std::string MakeLog(const std::string& folder) {
    const std::string path = folder + "/64mib.log";
    std::string line = std::string(1023, 'a') + '\n';
    std::ofstream out(path, std::ios::binary);
    for (std::int64_t at = 0; at < LogSize; at += std::ssize(line)) out << line;
    return path;
}

// Another program's paste of PRIMARY, served by this one's event loop meanwhile.
double PasteByXclip(qint64& bytes) {
    QProcess xclip;
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    xclip.start("xclip", {"-o", "-selection", "primary"});
    while (xclip.state() != QProcess::NotRunning || xclip.bytesAvailable() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        got += xclip.readAllStandardOutput();
    }
    bytes = got.size();
    return static_cast<double>(timer.nsecsElapsed()) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        std::printf("no selection clipboard on %s: run on an X server\n",
                    qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    const sorvel::bench::BenchFolder folder;
    const std::string path = MakeLog(folder.Path());
    sorvel::RecordingDialogs dialogs;
    sorvel::TForm1 form(dialogs);
    if (!sorvel::bench::ShowWindowOn(form, path)) return 1;
    QTest::keyClick(form.windowHandle(), Qt::Key_L, Qt::ControlModifier);
    sorvel::QtTextPane& pane = *form.Memo1();
    QWidget* viewport = pane.viewport();
    const QPoint top = pane.CharacterRect(pane.LineStart(0)).center();
    const bool xclip = !QStandardPaths::findExecutable("xclip").isEmpty();

    std::vector<double> release, paste;
    qint64 pasted = 0;
    for (int i = 0; i < 7; ++i) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, top);
        QTest::keyClick(form.windowHandle(), Qt::Key_End);
        const std::int64_t last = pane.LineCount() - 1;
        const QPoint end = pane.CharacterRect(pane.LineStart(last)).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, end);
        const std::int64_t start = sorvel::bench::MonotonicNanos();
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, end);
        release.push_back(static_cast<double>(sorvel::bench::MonotonicNanos() - start) / 1000.0);
        if (xclip) paste.push_back(PasteByXclip(pasted));
        QTest::keyClick(form.windowHandle(), Qt::Key_Home);
    }
    std::printf("platform %s, a 64 MiB log of 1024-byte lines, from its start to its last page\n",
                qPrintable(QGuiApplication::platformName()));
    sorvel::bench::PrintFigures("mouse release (offers PRIMARY)", release);
    if (xclip) {
        sorvel::bench::PrintFigures("xclip -o -selection primary", paste);
        std::printf("xclip got %lld bytes\n", static_cast<long long>(pasted));
    }
    return 0;
}
