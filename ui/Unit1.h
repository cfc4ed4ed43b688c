#pragma once
// TForm1, the main window: the command row along the top, the text pane Memo1 and the
// page bar ScrollBar1. It lays the controls out as designed, binds their events to the
// engine's commands and is the engine's window surface. Every command runs through the
// one error guard; a close asked for while a command runs takes effect when it returns.

#include <QWidget>
#include <functional>
#include <memory>

#include "view/Dialogs.h"
#include "view/PageBar.h"
#include "view/Viewer.h"
#include "view/WindowSurface.h"

class QKeyEvent;
class QLabel;
class QAction;
class QLineEdit;
class QPushButton;

namespace sorvel {

class CommandActions;
class MainCommands;
class QtTextPane;
class PageBarWidget;
class CodePageMenu;
class ScanOverlay;
class PaneNote;

// The caption the window opens with, before any file is opened.
extern const char* const InitialCaption;

class TForm1 : public QWidget, public WindowSurface {
    Q_OBJECT
public:
    // The window's designed outer bounds.
    static constexpr int DesignedLeft = 196;
    static constexpr int DesignedTop = 80;
    static constexpr int DesignedWidth = 717;
    static constexpr int DesignedHeight = 488;

    explicit TForm1(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, in their declared order; the window owns them.
    QtTextPane* Memo1() const { return memo1_; }
    QPushButton* Button1() const { return button1_; }
    QPushButton* Button2() const { return button2_; }
    PageBarWidget* ScrollBar1() const { return scrollBar1_; }
    QPushButton* Button5() const { return button5_; }
    QLabel* Label3() const { return label3_; }
    QPushButton* BitBtn1() const { return bitBtn1_; }
    QLabel* Label4() const { return label4_; }
    QPushButton* BitBtn2() const { return bitBtn2_; }
    QPushButton* Button3() const { return button3_; }
    QLineEdit* Edit1() const { return edit1_; }
    QPushButton* BitBtn3() const { return bitBtn3_; }
    // The code page menu of BitBtn1 and the pane.
    CodePageMenu* CodePages() const { return codePages_; }
    // A long scan's progress over the pane's corner.
    ScanOverlay* ScanOverlay1() const { return scanOverlay1_; }
    // A note over the pane's bottom right corner, cleared by the next key.
    PaneNote* PaneNote1() const { return paneNote1_; }

    // Set by the main program once the file chooser and the About box exist.
    std::function<void()> ShowChooser;
    std::function<void()> ShowAbout;

    Viewer& Engine() { return *viewer_; }
    PageBar& PageBarModel() { return pageBar_; }
    Dialogs& Messages() { return dialogs_; }

    // Runs one command inside the error guard; false when an error ended it.
    bool RunCommand(const std::function<void()>& command);

    // Start-up: the view state's defaults, then the arguments (raw bytes, verbatim) as the
    // command line's files, the first opened.
    void FormCreate(int argc, char** argv);
    // The layout rule, from the window's outer size.
    void FormResize();
    // One wheel notch anywhere in the program (the wheel hook calls it).
    void WheelStep(bool up);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Edit1KeyDown();
    void Memo1KeyDown(const QKeyEvent& event);

    // WindowSurface
    void SetCaption(std::string_view caption) override;
    void SetLabel3Caption(std::string_view caption) override;
    void SetLabel4Caption(std::string_view caption) override;
    std::optional<std::string> SearchText1251() const override;
    std::string SearchTextUtf8() const override;
    void CloseMainWindow() override;
    void ShowScanProgress(const ScanProgress& progress) override;
    void ShowScanNote(std::string_view note) override;
    void EndScanProgress() override;
    bool ShowsNotes() const override { return true; }
    void ShowNote(std::string_view note) override;
    void OpenChooser() override;
    void FocusSearchField() override;
    void ShowSearchKind(bool regex) override;
    void ShowSearchRefusal(std::string_view reason) override;

    // The commands beyond the buttons: keys, context menu entries, follow timer.
    MainCommands& Commands() { return *commands_; }
    // The command table's actions.
    CommandActions& Actions() { return *actions_; }

signals:
    // The window closed for good: the program ends.
    void MainWindowClosed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void NameForAssistiveTechnologies();
    void NameLabels();
    void SetTabOrder();
    void ConnectHandlers();

    // The controls (children of the window), in their declared order.
    QtTextPane* memo1_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    PageBarWidget* scrollBar1_ = nullptr;
    QPushButton* button5_ = nullptr;
    QLabel* label3_ = nullptr;
    QPushButton* bitBtn1_ = nullptr;
    QLabel* label4_ = nullptr;
    QPushButton* bitBtn2_ = nullptr;
    QPushButton* button3_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    // In the search field while its text is a regular expression: ".*", a click switches it off.
    QAction* regexMark_ = nullptr;
    QPushButton* bitBtn3_ = nullptr;
    CodePageMenu* codePages_ = nullptr;
    ScanOverlay* scanOverlay1_ = nullptr;
    PaneNote* paneNote1_ = nullptr;
    Dialogs& dialogs_;
    PageBar pageBar_;
    std::unique_ptr<Viewer> viewer_;
    CommandActions* actions_ = nullptr;  // children of the window
    MainCommands* commands_ = nullptr;
    int commandDepth_ = 0;
    bool scanReported_ = false;  // the running scan told its first progress
    bool closePending_ = false;
    bool lineRelayoutPending_ = false;
};

}  // namespace sorvel
