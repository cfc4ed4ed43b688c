// A long in-file search through the real window: its speed beside the bare scan's (the
// window processes its events every 0.8 MB and updates its progress overlay), and how long
// Esc and a close take to end it. The file is sparse: its bytes come from no disk.
// Offscreen unless a display is given (run it under xvfb-run for a real X server).
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../BenchFolder.h"
#include "BenchFigures.h"
#include "QtTextPane.h"
#include "Unit1.h"
#include "search/FileSearch.h"

namespace {

constexpr std::int64_t FileSize = 8LL << 30;  // within the page cache of a shared machine

double Seconds(std::int64_t nanos) { return static_cast<double>(nanos) / 1e9; }

void PrintSpeed(const char* what, std::int64_t bytes, std::int64_t nanos) {
    std::printf("%-44s %6.2f s   %5.2f GB/s\n", what, Seconds(nanos),
                static_cast<double>(bytes) / static_cast<double>(nanos));
}

// Runs the search button's command; `during`, if set, runs once after `afterMs` inside
// the scan's event processing. The nanoseconds from `during` to the command's return.
std::int64_t SearchWith(sorvel::TForm1& form, int afterMs, const std::function<void()>& during) {
    std::int64_t at = 0;
    if (during)
        QTimer::singleShot(afterMs, [&] {
            at = sorvel::bench::MonotonicNanos();
            during();
        });
    const std::int64_t start = sorvel::bench::MonotonicNanos();
    form.Button3Click();
    const std::int64_t end = sorvel::bench::MonotonicNanos();
    return during ? end - at : end - start;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sorvel::bench::OffscreenUnlessDisplay();
    QApplication app(argc, argv);
    const sorvel::bench::BenchFolder folder;
    std::string path = folder.Path() + "/sparse.bin";
    std::filesystem::resize_file((std::ofstream(path), path), FileSize);

    const auto bareScan = [&path] {
        const std::int64_t start = sorvel::bench::MonotonicNanos();
        sorvel::SearchInFile(path,
                             sorvel::SearchPattern::Text("absent", sorvel::Cp1251CaseTables()),
                             sorvel::SearchDirection::Forward, 0, {});
        PrintSpeed("bare scan (no events)", FileSize, sorvel::bench::MonotonicNanos() - start);
    };
    // The event processing, but "nothing found" recorded rather than shown.
    sorvel::RecordingDialogs dialogs;
    dialogs.OnProcessEvents = [] { QCoreApplication::processEvents(); };
    sorvel::TForm1 form(dialogs);
    char program[] = "sorvel";
    char* arguments[] = {program, path.data(), nullptr};
    form.FormCreate(2, arguments);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::printf("the window was not shown\n");
        return 1;
    }
    form.Edit1()->setText("absent");
    // In turn, the first round warming what the system keeps of the file.
    for (int round = 0; round < 3; ++round) {
        bareScan();
        PrintSpeed("search in the window", FileSize, SearchWith(form, 0, {}));
    }

    std::vector<double> escMicros;
    for (int i = 0; i < 20; ++i) {
        escMicros.push_back(
            static_cast<double>(
                SearchWith(form, 150, [&] { QTest::keyClick(form.Edit1(), Qt::Key_Escape); })) /
            1000.0);
    }
    sorvel::bench::PrintFigures("Esc in the search field to the scan's end", escMicros);

    bool closed = false;
    QObject::connect(&form, &sorvel::TForm1::MainWindowClosed, [&] { closed = true; });
    const double closeMicros =
        static_cast<double>(SearchWith(form, 150, [&] { form.close(); })) / 1000.0;
    std::printf("close during the scan to the window closed: %.1f us (closed: %s)\n", closeMicros,
                closed ? "yes" : "no");
    return 0;
}
