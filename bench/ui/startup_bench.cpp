// From process start to the first shown window, with a large file on the command line.
// The parent forks and starts this program again as a child, which starts up as the
// viewer does (the windows, the start-up file, the wheel hook, show) and reports once
// the main window's text pane has been painted. Offscreen unless a display is given.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../BenchFolder.h"
#include "BenchFigures.h"
#include "QtTextPane.h"
#include "ViewerProgram.h"

namespace {

constexpr const char* StartVariable = "SORVEL_BENCH_START_NS";

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// The child: the viewer's start-up, then the time since the parent started it.
int RunChild(int argc, char** argv) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    sorvel::ViewerProgram program(app, argc, argv);
    FirstPaint firstPaint;
    program.Form1().Memo1->viewport()->installEventFilter(&firstPaint);
    program.Form1().show();
    app.exec();
    const std::int64_t start = std::strtoll(std::getenv(StartVariable), nullptr, 10);
    std::printf("%lld\n", static_cast<long long>(sorvel::bench::MonotonicNanos() - start));
    return 0;
}

// Starts the child on `file` and returns its start-up time in microseconds, or -1.
double TimeOneStart(const char* self, const std::string& file) {
    int output[2];
    if (::pipe(output) != 0) return -1;
    const std::int64_t start = sorvel::bench::MonotonicNanos();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::setenv(StartVariable, std::to_string(start).c_str(), 1);
        ::execl(self, self, file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    char text[64] = {};
    const ssize_t got = ::read(output[0], text, sizeof text - 1);
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(std::strtoll(text, nullptr, 10)) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    sorvel::bench::OffscreenUnlessDisplay();
    if (std::getenv(StartVariable) != nullptr) return RunChild(argc, argv);

    const sorvel::bench::BenchFolder folder;
    // 4 GiB that cost no disk: start-up reads one page of it.
    const std::string file = folder.Path() + "/large.bin";
    std::ofstream{file};
    std::filesystem::resize_file(file, std::uintmax_t{4} << 30);

    std::vector<double> micros;
    for (int run = 0; run < 21; ++run) {
        const double time = TimeOneStart("/proc/self/exe", file);
        if (time < 0) {
            std::printf("the child failed to start\n");
            return 1;
        }
        if (run > 0) micros.push_back(time);  // the first run warms the caches
    }
    std::printf("platform %s\n",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "xcb (DISPLAY)");
    sorvel::bench::PrintFigures("start to first paint, 4 GiB file", micros);
    return 0;
}
