// From process start to the first painted window: the viewer with a 40 GiB file on the
// command line beside a bare Qt window of the same size and beside that window showing one
// line of text (what any window with text pays for fonts), in turns, on each platform at
// hand (offscreen, and the X server when DISPLAY names one). The parent starts this program
// again as a child, which starts up as the viewer does (or shows the plain window) and
// reports the time of its first paint.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../BenchFolder.h"
#include "BenchFigures.h"
#include "FontWarmUp.h"
#include "QtTextPane.h"
#include "StartupEnvironment.h"
#include "ViewerProgram.h"

namespace {

constexpr const char* StartVariable = "SORVEL_BENCH_START_NS";
constexpr const char* WindowVariable = "SORVEL_BENCH_WINDOW";

enum class Child { Viewer, Bare, Text };
constexpr const char* ChildNames[] = {"viewer", "bare", "text"};
constexpr int Index(Child child) { return static_cast<int>(child); }

// Notes the time of the first paint, then ends the event loop.
class FirstPaint : public QObject {
public:
    std::int64_t At = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && At == 0) {
            At = sorvel::bench::MonotonicNanos();
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A plain Qt window of the viewer's size, bare or with one label.
void ShowPlainWindow(QApplication& app, bool withText, FirstPaint& firstPaint) {
    QWidget window;
    window.resize(sorvel::TForm1::DesignedWidth, sorvel::TForm1::DesignedHeight);
    QLabel* label = withText ? new QLabel(QStringLiteral("Sorvel"), &window) : nullptr;
    (label != nullptr ? static_cast<QWidget*>(label) : &window)->installEventFilter(&firstPaint);
    window.show();
    app.exec();
}

// The viewer's own start-up, as main does it.
void ShowViewer(int argc, char** argv, FirstPaint& firstPaint) {
    sorvel::FontWarmUp fonts;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    fonts.Wait();
    sorvel::ViewerProgram program(app, argc, argv);
    program.Form1().Memo1()->viewport()->installEventFilter(&firstPaint);
    program.Form1().show();
    app.exec();
}

// The child: one start-up, then the time from the parent's fork to the first paint.
int RunChild(int argc, char** argv, const std::string& kind) {
    sorvel::PrepareStartupEnvironment();
    FirstPaint firstPaint;
    if (kind == ChildNames[Index(Child::Viewer)]) {
        ShowViewer(argc, argv, firstPaint);
    } else {
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        ShowPlainWindow(app, kind == ChildNames[Index(Child::Text)], firstPaint);
    }
    const std::int64_t start = std::strtoll(std::getenv(StartVariable), nullptr, 10);
    std::printf("%lld\n", static_cast<long long>(firstPaint.At - start));
    return 0;
}

// Starts a child on `file` and returns its start-up time in microseconds, or -1.
double TimeOneStart(const std::string& file, Child child) {
    int output[2];
    if (::pipe(output) != 0) return -1;
    const std::int64_t start = sorvel::bench::MonotonicNanos();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::setenv(StartVariable, std::to_string(start).c_str(), 1);
        ::setenv(WindowVariable, ChildNames[Index(child)], 1);
        ::execl("/proc/self/exe", "/proc/self/exe", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    char text[64] = {};
    const ssize_t got = ::read(output[0], text, sizeof text - 1);
    ::close(output[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(std::strtoll(text, nullptr, 10)) / 1000.0;
}

// The three start-ups in turns on one platform; false when a child failed.
bool CompareOn(const char* platform, const std::string& file) {
    ::setenv("QT_QPA_PLATFORM", platform, 1);
    std::vector<double> micros[3];
    for (int turn = 0; turn < 31; ++turn) {
        for (const Child child : {Child::Bare, Child::Text, Child::Viewer}) {
            const double time = TimeOneStart(file, child);
            if (time < 0) {
                std::printf("%s: the %s child failed\n", platform, ChildNames[Index(child)]);
                return false;
            }
            if (turn > 0) micros[Index(child)].push_back(time);  // the first turn warms caches
        }
    }
    std::printf("%s\n", platform);
    sorvel::bench::PrintFigures("  bare window", micros[Index(Child::Bare)]);
    sorvel::bench::PrintFigures("  window with one label", micros[Index(Child::Text)]);
    sorvel::bench::PrintFigures("  viewer, 40 GiB file", micros[Index(Child::Viewer)]);
    const double viewer = sorvel::bench::Percentile(micros[Index(Child::Viewer)], 0.5);
    std::printf("  viewer / bare window %.2f, viewer / window with one label %.2f (medians)\n",
                viewer / sorvel::bench::Percentile(micros[Index(Child::Bare)], 0.5),
                viewer / sorvel::bench::Percentile(micros[Index(Child::Text)], 0.5));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* kind = std::getenv(WindowVariable)) return RunChild(argc, argv, kind);
    // Every child starts from the environment the viewer makes for itself.
    sorvel::PrepareStartupEnvironment();

    const sorvel::bench::BenchFolder folder;
    // 40 GiB that cost no disk: start-up reads one page of it.
    const std::string file = folder.Path() + "/large.bin";
    std::ofstream{file};
    std::filesystem::resize_file(file, std::uintmax_t{40} << 30);

    bool done = CompareOn("offscreen", file);
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) done = CompareOn("xcb", file) && done;
    return done ? 0 : 1;
}
