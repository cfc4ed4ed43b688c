// The text pane alone on the texts that are hardest to lay out: from a command to the
// pane's viewport painted, for opening, wrapping on and off, scrolling, a search's
// selection and select-all. Offscreen unless a display is given.
#include <QApplication>
#include <QTest>
#include <functional>
#include <string>

#include "BenchFigures.h"
#include "QtTextPane.h"
#include "text/CodePageModes.h"
#include "text/TextSearch.h"

namespace {

struct Fixture {
    const char* name;
    std::string text;
    sorvel::CodePageMode mode = sorvel::CodePageMode::Win;  // how opening decodes it
};

std::string Repeat(std::string_view piece, std::size_t size) {
    std::string text;
    while (text.size() + piece.size() <= size) text += piece;
    return text;
}

// Each ends in a mark that the search finds, so that a search goes through the whole text.
std::vector<Fixture> Fixtures() {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte == 0 ? 0x10 : byte);
    return {
        {"one line of 63999 x", std::string(63997, 'x') + "QZ"},
        {"one line of 63999, words of 4", Repeat("word ", 63997) + "QZ"},
        {"30000 LF lines of 1 character", Repeat("x\n", 59998) + "QZ"},
        {"21333 CR LF lines of 1 character", Repeat("x\r\n", 63996) + "QZ"},
        {"all 256 byte values x 249", Repeat(everyByte, 63997) + "QZ"},
        // The same 63999 bytes of lines of 80 in UTF-8: ASCII, then Chinese and emoji (a
        // character of 3 or 4 bytes taking 2 columns).
        {"UTF-8, 63999 ASCII bytes", Repeat(std::string(79, 'a') + "\n", 63997) + "QZ",
         sorvel::CodePageMode::Utf8},
        {"UTF-8, 63999 bytes of Chinese and emoji",
         Repeat("中文汉字测试数据😀🎉中文汉字测试数据😀🎉中文汉字测😀\n", 63997) + "QZ",
         sorvel::CodePageMode::Utf8},
    };
}

// Runs `command` then paints the pane, as often as fits in about a second (3 to 50 runs);
// `prepare` runs and paints untimed before each run.
std::vector<double> Time(sorvel::QtTextPane& pane, const std::function<void(int run)>& command,
                         const std::function<void()>& prepare = {}) {
    std::vector<double> micros;
    const std::int64_t begin = sorvel::bench::MonotonicNanos();
    for (int run = 0; run < 50; ++run) {
        if (prepare) {
            prepare();
            pane.viewport()->repaint();
        }
        const std::int64_t start = sorvel::bench::MonotonicNanos();
        command(run);
        pane.viewport()->repaint();
        micros.push_back(static_cast<double>(sorvel::bench::MonotonicNanos() - start) / 1000.0);
        if (run >= 2 && sorvel::bench::MonotonicNanos() - begin > 1'000'000'000) break;
    }
    return micros;
}

}  // namespace

int main(int argc, char** argv) {
    sorvel::bench::OffscreenUnlessDisplay();
    QApplication app(argc, argv);
    sorvel::QtTextPane pane;
    pane.resize(672, 413);
    pane.SetScrollBars(sorvel::PaneScrollBars::Both);
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane)) return 1;
    std::printf("platform %s, pane 672 x 413\n", qPrintable(QGuiApplication::platformName()));

    for (const Fixture& fixture : Fixtures()) {
        std::printf("%s (%zu bytes)\n", fixture.name, fixture.text.size());
        const auto print = [](const char* what, const std::vector<double>& micros) {
            sorvel::bench::PrintFigures(std::string("  ") + what, micros);
        };
        // Opening: the file's bytes decoded in the mode and set, as the viewer does.
        const auto open = [&] {
            pane.SetChars(sorvel::DecodeWholeFile(fixture.mode, fixture.text).Chars);
        };
        std::printf("  %zu characters\n",
                    sorvel::DecodeWholeFile(fixture.mode, fixture.text).Chars.size());
        pane.SetWordWrap(true);
        print("open to painted, wrapped", Time(pane, [&](int) { open(); }));
        print("wrap off to painted",
              Time(
                  pane, [&](int) { pane.SetWordWrap(false); }, [&] { pane.SetWordWrap(true); }));
        print("wrap on to painted",
              Time(
                  pane, [&](int) { pane.SetWordWrap(true); }, [&] { pane.SetWordWrap(false); }));
        pane.SetWordWrap(true);
        print("scroll 10 lines to painted",
              Time(pane, [&](int run) { pane.ScrollLines(run % 2 == 0 ? 10 : -10); }));
        print("PgDn / PgUp to painted", Time(pane, [&](int run) {
                  QTest::keyClick(&pane, run % 2 == 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
              }));
        print(
            "search for the mark at the end to painted",
            Time(
                pane, [&](int) { sorvel::FindInMemo(pane, "qz"); }, [&] { pane.SetSelStart(0); }));
        print("select all to painted",
              Time(pane, [&](int) { QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier); }));
        pane.SetWordWrap(false);
        print("open to painted, not wrapped", Time(pane, [&](int) { open(); }));
    }
    return 0;
}
