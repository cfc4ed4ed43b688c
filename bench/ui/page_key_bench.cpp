// From a key press in the text pane to the new page painted, through the real window:
// the key goes to the focused pane, the engine renders the page, the pane moves its caret,
// and the event loop runs until the pane's viewport has been painted and flushed.
// Offscreen unless a display is given (run it under xvfb-run for a real X server).
#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "../BenchFolder.h"
#include "BenchFigures.h"
#include "BenchWindow.h"
#include "QtTextPane.h"
#include "Unit1.h"

namespace {

std::string WriteRandomFile(const std::filesystem::path& folder, std::size_t size) {
    const std::string path = (folder / "random.bin").string();
    std::mt19937_64 random(42);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    return path;
}

// Presses `key` `steps` times; each time until the pane has painted the new page.
std::vector<double> TimeSteps(sorvel::TForm1& form, Qt::Key key, int steps) {
    sorvel::bench::PaintCounter counter;
    form.Memo1()->viewport()->installEventFilter(&counter);
    std::vector<double> micros;
    for (int i = 0; i < steps; ++i)
        micros.push_back(sorvel::bench::TimeToPainted(
            counter, [&] { QTest::keyClick(form.windowHandle(), key); }));
    form.Memo1()->viewport()->removeEventFilter(&counter);
    return micros;
}

// This thread's processor time: unlike the time passed, it hardly moves with the load of a
// shared machine, so two builds compare by it.
std::int64_t ThreadCpuNanos() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Times one part of a step alone: the page rendered into the pane, or the pane painted; the
// time passed, or with `cpu` this thread's processor time.
std::vector<double> TimePart(int steps, const std::function<void()>& part, bool cpu = false) {
    const auto clock = cpu ? ThreadCpuNanos : sorvel::bench::MonotonicNanos;
    std::vector<double> micros;
    for (int i = 0; i < steps; ++i) {
        const std::int64_t start = clock();
        part();
        micros.push_back(static_cast<double>(clock() - start) / 1000.0);
    }
    return micros;
}

}  // namespace

int main(int argc, char** argv) {
    sorvel::bench::OffscreenUnlessDisplay();
    QApplication app(argc, argv);
    const sorvel::bench::BenchFolder folder;
    std::string path = WriteRandomFile(folder.Path(), 16 << 20);

    sorvel::RecordingDialogs dialogs;
    sorvel::TForm1 form(dialogs);
    if (!sorvel::bench::ShowWindowOn(form, path)) return 1;

    std::printf("platform %s, 16 MiB file, %lld rows per page\n",
                qPrintable(QGuiApplication::platformName()),
                static_cast<long long>(form.Engine().State().LinesPerPage));
    TimeSteps(form, Qt::Key_PageDown, 50);  // warm-up
    sorvel::bench::PrintFigures("hex page: PgDn to painted",
                                TimeSteps(form, Qt::Key_PageDown, 2000));
    sorvel::bench::PrintFigures("hex page: Down to painted", TimeSteps(form, Qt::Key_Down, 2000));
    sorvel::bench::PrintFigures("  of which: page rendered into the pane",
                                TimePart(2000, [&form] { form.Engine().ShowPage(); }));
    sorvel::bench::PrintFigures("  of which: pane painted",
                                TimePart(2000, [&form] { form.Memo1()->viewport()->repaint(); }));
    // The paint alone, drawn into an image: what the flush to the screen adds is the rest.
    QImage image(form.Memo1()->viewport()->size(), QImage::Format_RGB32);
    sorvel::bench::PrintFigures("  of which: pane drawn into an image",
                                TimePart(2000, [&] { form.Memo1()->viewport()->render(&image); }));
    // The cells' images against the cells drawn as text, in turn, by processor time.
    std::vector<double> images, asText;
    for (int round = 0; round < 10; ++round) {
        form.Memo1()->SetCellImages(round % 2 == 0);
        auto& into = round % 2 == 0 ? images : asText;
        const std::vector<double> part = TimePart(
            200, [&] { form.Memo1()->viewport()->render(&image); }, true);
        into.insert(into.end(), part.begin(), part.end());
    }
    std::vector<double> keysImages, keysText;
    for (int round = 0; round < 10; ++round) {
        form.Memo1()->SetCellImages(round % 2 == 0);
        auto& into = round % 2 == 0 ? keysImages : keysText;
        const std::vector<double> part = TimeSteps(form, Qt::Key_PageDown, 200);
        into.insert(into.end(), part.begin(), part.end());
    }
    form.Memo1()->SetCellImages(true);
    sorvel::bench::PrintFigures("  PgDn to painted, cells' images", keysImages);
    sorvel::bench::PrintFigures("  PgDn to painted, cells as text", keysText);
    sorvel::bench::PrintFigures("  pane drawn into an image, cells' images, processor time",
                                images);
    sorvel::bench::PrintFigures("  pane drawn into an image, cells as text, processor time",
                                asText);
    // The same two by this thread's processor time, which two builds compare by.
    sorvel::bench::PrintFigures("  page rendered, processor time",
                                TimePart(
                                    2000, [&form] { form.Engine().ShowPage(); }, true));
    sorvel::bench::PrintFigures("  pane painted, processor time",
                                TimePart(
                                    2000, [&form] { form.Memo1()->viewport()->repaint(); }, true));
    form.Button5Click();  // text pages from here
    sorvel::bench::PrintFigures("text page: PgDn to painted",
                                TimeSteps(form, Qt::Key_PageDown, 2000));
    if (!dialogs.Messages.empty())
        std::printf("unexpected message: %s\n", dialogs.Messages[0].Text.c_str());
    return 0;
}
