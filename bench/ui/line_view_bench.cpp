// The line view through the real window on a 40 GiB sparse log: Ctrl+L at a byte to
// painted (in a stretch of log lines, and anywhere, most often in a run of NULs with no LF),
// PgDn in it to painted, and the window's peak memory once the count has gone through the
// whole file and a search has scanned it.
// Offscreen unless a display is given (run it under xvfb-run for a real X server).
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <random>
#include <string>

#include "../BenchFolder.h"
#include "../BenchPeak.h"
#include "BenchFigures.h"
#include "BenchWindow.h"
#include "PageBarWidget.h"
#include "QtTextPane.h"
#include "Unit1.h"

namespace {

using sorvel::bench::PeakKiB;

constexpr std::int64_t GiB = std::int64_t{1} << 30;
constexpr std::int64_t LogSize = 40 * GiB;
constexpr std::int64_t StretchBytes = 1 << 20;  // of log lines, every 4 GiB

std::string MakeSparseLog(const std::string& folder) {
    const std::string path = folder + "/sparse.log";
    std::string stretch;
    for (int i = 0; stretch.size() < StretchBytes; ++i)
        stretch += "2026-12-25 01:00:00 INFO [worker-" + std::to_string(i % 8) +
                   "] запрос обработан за " + std::to_string(i % 997) + " мс\n";
    stretch.resize(StretchBytes);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::ftruncate(fd, LogSize) == 0;
    for (std::int64_t at = 0; ok && at < LogSize; at += 4 * GiB)
        ok = ::pwrite(fd, stretch.data(), stretch.size(), at) ==
             static_cast<ssize_t>(stretch.size());
    if (fd >= 0) ::close(fd);
    return ok ? path : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    sorvel::bench::OffscreenUnlessDisplay();
    QApplication app(argc, argv);
    const sorvel::bench::BenchFolder folder;
    std::string path = MakeSparseLog(folder.Path());
    if (path.empty()) return 1;

    sorvel::RecordingDialogs dialogs;
    sorvel::TForm1 form(dialogs);
    if (!sorvel::bench::ShowWindowOn(form, path)) return 1;
    sorvel::bench::PaintCounter counter;
    form.Memo1()->viewport()->installEventFilter(&counter);
    sorvel::Viewer& engine = form.Engine();

    std::mt19937_64 random(7);
    const auto enterAt = [&](std::int64_t offset) {
        return sorvel::bench::TimeToPainted(counter, [&] {
            form.RunCommand([&] { engine.ShowPagedView(false, 23, offset / 16 + 1); });
            QTest::keyClick(form.windowHandle(), Qt::Key_L, Qt::ControlModifier);
        });
    };
    std::vector<double> inLog, anywhere, pageDown;
    for (int i = 0; i < 200; ++i) {
        const std::int64_t stretch = static_cast<std::int64_t>(random() % 10) * 4 * GiB;
        inLog.push_back(
            enterAt(stretch + static_cast<std::int64_t>(random() % (StretchBytes / 2))));
        anywhere.push_back(enterAt(static_cast<std::int64_t>(random() % LogSize)));
    }
    // Entering also renders the hex page first: that page alone, to take off.
    std::vector<double> hexOnly;
    for (int i = 0; i < 200; ++i)
        hexOnly.push_back(sorvel::bench::TimeToPainted(counter, [&] {
            form.RunCommand([&] {
                engine.ShowPagedView(false, 23, static_cast<std::int64_t>(random() % LogSize) / 16);
            });
        }));
    enterAt(4 * GiB);
    for (int i = 0; i < 40; ++i)
        pageDown.push_back(sorvel::bench::TimeToPainted(
            counter, [&] { QTest::keyClick(form.windowHandle(), Qt::Key_PageDown); }));

    std::printf("platform %s, 40 GiB sparse log, %lld rows in the pane\n",
                qPrintable(QGuiApplication::platformName()),
                static_cast<long long>(form.Memo1()->RowsInView()));
    sorvel::bench::PrintFigures("hex page, then Ctrl+L in log lines", inLog);
    sorvel::bench::PrintFigures("hex page, then Ctrl+L at any byte", anywhere);
    sorvel::bench::PrintFigures("  of which: the hex page alone", hexOnly);
    sorvel::bench::PrintFigures("line view: PgDn to painted", pageDown);

    // The whole count, then a search through all 40 GiB for a text it does not hold.
    const std::int64_t countStart = sorvel::bench::MonotonicNanos();
    while (!engine.LinesCounted()) QTest::qWait(20);
    const double countSeconds =
        static_cast<double>(sorvel::bench::MonotonicNanos() - countStart) / 1e9;
    form.Edit1()->setText(QStringLiteral("нет такого текста"));
    const std::int64_t searchStart = sorvel::bench::MonotonicNanos();
    form.Button3Click();
    const double searchSeconds =
        static_cast<double>(sorvel::bench::MonotonicNanos() - searchStart) / 1e9;
    std::printf("count of 40 GiB %.2f s, search of 40 GiB %.2f s, window's peak %lld KiB\n",
                countSeconds, searchSeconds, static_cast<long long>(PeakKiB()));
    return 0;
}
