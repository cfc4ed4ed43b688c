// The command line's files in the real window: Alt+Right and Alt+Left step through them past
// one that cannot be opened, "(i/n)" in the caption; standard input and a pipe read while
// they arrive, followed by the window's timer until the caption says the input has ended.
#include <unistd.h>

#include <QTest>
#include <string>
#include <thread>

#include "MainWindowFixture.h"

namespace sorvel::test {
namespace {

using namespace std::chrono_literals;

bool CaptionHas(const TForm1& form, const char* text) {
    return form.windowTitle().contains(QString::fromUtf8(text));
}

TEST_F(MainWindowTest, AltRightAndAltLeftStepThroughTheFiles) {
    const std::string a = folder.Write("a.txt", "first"), c = folder.Write("c.txt", "third");
    Start({a, folder.PathOf("missing"), c});
    EXPECT_EQ(Pane().Text(), "first");
    EXPECT_TRUE(form->windowTitle().endsWith(" (1/3)"));
    Press(Qt::Key_Right, Qt::AltModifier);
    ASSERT_EQ(dialogs.Messages.size(), 1u);  // the missing one, told
    EXPECT_NE(dialogs.Messages[0].Text.find("missing"), std::string::npos);
    EXPECT_EQ(Pane().Text(), "third");
    EXPECT_TRUE(form->windowTitle().endsWith(" (3/3)"));
    Press(Qt::Key_Right, Qt::AltModifier);  // the last: nothing
    EXPECT_EQ(dialogs.Messages.size(), 1u);
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Pane().Text(), "first");
    EXPECT_TRUE(form->windowTitle().endsWith(" (1/3)"));
}

// 10 MiB written to a pipe in 40 pieces over about half a second.
void WriteTenMiBSlowly(int fd) {
    const std::string piece(256 << 10, 'x');
    for (int i = 0; i < 40; ++i) {
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) return;
        std::this_thread::sleep_for(12ms);
    }
    ::close(fd);
}

TEST_F(MainWindowTest, APipeIsShownWhileItArrivesAndFollowedToItsEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer(WriteTenMiBSlowly, ends[1]);
    // As a shell passes <(command): the pipe's name under /dev/fd.
    Start({"/dev/fd/" + std::to_string(ends[0])});
    EXPECT_TRUE(Engine().Following());
    EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionHas(*form, "ввод окончен"); }, 10000));
    writer.join();
    EXPECT_TRUE(CaptionHas(*form, "Размер : 10485760"));
    EXPECT_FALSE(Engine().State().WholeFileView);
    // Where the view stands depends on where the reader was when it grew past the whole
    // text; its range is the whole input's.
    EXPECT_EQ(Bar().Max(), (10 << 20) / 16 - 21);
    EXPECT_TRUE(dialogs.Messages.empty());
    form.reset();
    ::close(ends[0]);
}

TEST_F(MainWindowTest, StandardInputIsReadAsTheFileDash) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int savedInput = ::dup(0);
    ASSERT_EQ(::dup2(ends[0], 0), 0);
    ::close(ends[0]);
    Start({"-"});
    EXPECT_TRUE(CaptionHas(*form, "стандартный ввод"));
    ASSERT_EQ(::write(ends[1], "from a pipe", 11), 11);
    ::close(ends[1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CaptionHas(*form, "ввод окончен"); }, 10000));
    EXPECT_EQ(Pane().Text(), "from a pipe");
    form.reset();  // its reader first, then standard input back
    ::dup2(savedInput, 0);
    ::close(savedInput);
}

}  // namespace
}  // namespace sorvel::test
