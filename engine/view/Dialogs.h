#pragma once
// Messages to the user and the event loop, as the engine needs them. Texts are UTF-8.
// Threading: called only on the thread that runs the engine's commands (the GUI thread:
// the boxes are modal widgets and ProcessPendingEvents runs that thread's event loop).

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

enum class MessageIcon { None, Information, Warning, Critical };

// A modal dialog that asks for one line of text. Check returns "" for a text it takes, or
// the one-line reason the dialog shows while it stays open for a correction.
struct TextRequest {
    std::string Caption;
    std::string Prompt;
    std::string Initial;  // the text the field starts with, selected
    std::function<std::string(std::string_view text)> Check;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal message box with an OK button, captioned with the application's title.
    virtual void MessageBox(std::string_view text, MessageIcon icon) = 0;
    // Modal plain message: no icon, an OK button, the application's title as caption.
    virtual void ShowMessage(std::string_view text) = 0;
    // Handles the window events waiting now and returns without waiting for new ones.
    virtual void ProcessPendingEvents() = 0;
    // Shows the request until the user cancels (nothing) or gives a text Check takes.
    // Without a dialog of its own, the user cancels.
    virtual std::optional<std::string> AskText(const TextRequest& request) {
        (void)request;
        return std::nullopt;
    }
};

// Records what the user would have been told; for tests and command-line tools.
class RecordingDialogs : public Dialogs {
public:
    struct Message {
        bool Plain = false;  // ShowMessage rather than MessageBox
        std::string Text;
        MessageIcon Icon = MessageIcon::None;
    };

    void MessageBox(std::string_view text, MessageIcon icon) override {
        Messages.push_back({false, std::string(text), icon});
    }
    void ShowMessage(std::string_view text) override {
        Messages.push_back({true, std::string(text), MessageIcon::None});
    }
    void ProcessPendingEvents() override {
        ++ProcessCount;
        if (OnProcessEvents) OnProcessEvents();
    }
    // Types the queued answers in turn until one is taken; each refused one's reason is
    // recorded. With no answer left the user cancels.
    std::optional<std::string> AskText(const TextRequest& request) override {
        Requests.push_back(request);
        while (!Answers.empty()) {
            std::string answer = std::move(Answers.front());
            Answers.pop_front();
            std::string reason = request.Check ? request.Check(answer) : std::string();
            if (reason.empty()) return answer;
            Refusals.push_back(std::move(reason));
        }
        return std::nullopt;
    }

    std::vector<Message> Messages;
    int ProcessCount = 0;
    std::deque<std::string> Answers;    // what the user types into the next text dialogs
    std::vector<TextRequest> Requests;  // the text dialogs shown
    std::vector<std::string> Refusals;  // the reasons they showed
    // Runs inside ProcessPendingEvents: a test's stand-in for events that arrive meanwhile.
    std::function<void()> OnProcessEvents;
};

}  // namespace sorvel
