#pragma once
// The main window as the program starts it, on the offscreen platform: FormCreate with a
// command line, the wheel hook installed, shown and active. Keys go through the window to
// the focused control, as typing does; message boxes go to the recording dialogs.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "PageBarWidget.h"
#include "QtTextPane.h"
#include "UiTestSupport.h"
#include "Unit1.h"
#include "WheelFilter.h"

namespace sorvel::test {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { qApp->installEventFilter(&wheelHook); }
    ~MainWindowTest() override { qApp->removeEventFilter(&wheelHook); }

    // Starts the window with these command-line arguments (after the program's name).
    void Start(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "sorvel");
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        form = std::make_unique<TForm1>(dialogs);
        form->FormCreate(static_cast<int>(arguments.size()), argv.data());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form->windowHandle(), key, modifiers);
    }

    // A file of 1 MiB (65536 rows) that costs no disk, with a line of text at its start.
    std::string LargeFile() {
        return folder.WriteSparse("large.bin", 1 << 20, {{0, "text page begins here"}});
    }
    static constexpr std::int64_t LargeMax = 65536 - 21;  // rows - (23 - 2)

    Viewer& Engine() { return form->Engine(); }
    PageBar& Bar() { return form->PageBarModel(); }
    QtTextPane& Pane() { return *form->Memo1(); }
    std::string FirstAddress() { return Pane().LineText(0).substr(0, 8); }

    TempFolder folder;
    RecordingDialogs dialogs;
    std::unique_ptr<TForm1> form;
    WheelFilter wheelHook{[this](bool up) {
        if (form) form->WheelStep(up);
    }};
};

}  // namespace sorvel::test
