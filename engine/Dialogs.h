#pragma once
// Messages to the user and the event loop, as the engine needs them. Texts are UTF-8.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

enum class MessageIcon { None, Information, Warning, Critical };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal message box with an OK button, captioned with the application's title.
    virtual void MessageBox(std::string_view text, MessageIcon icon) = 0;
    // Modal plain message: no icon, an OK button, the application's title as caption.
    virtual void ShowMessage(std::string_view text) = 0;
    // Handles the window events waiting now and returns without waiting for new ones.
    virtual void ProcessPendingEvents() = 0;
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

    std::vector<Message> Messages;
    int ProcessCount = 0;
    // Runs inside ProcessPendingEvents: a test's stand-in for events that arrive meanwhile.
    std::function<void()> OnProcessEvents;
};

}  // namespace sorvel
