// The command line's files: stepped through in turn, standard input and pipes read into
// memory as they arrive and followed, the caption telling which file of how many is on view
// and how far the input has come.
#include <string>

#include "files/FileAccess.h"
#include "files/FileError.h"
#include "files/FileErrorText.h"
#include "files/InputCapture.h"
#include "view/Viewer.h"

namespace sorvel {
namespace {

// Turns the command line's arguments into a list, opens one entry at a time and words the window
// caption for it. A pipe or standard input gets a capture, whose path is opened in place of the
// argument; other entries are opened by name. fileIndex_ marks the current entry, but ListedOnView
// also compares paths, so a file opened some other way isn't taken for a listed one. Captured
// entries are followed from the start, and the follow tick calls FollowInputEnd to bring the
// caption up to date.
constexpr std::string_view CaptionLead = " Просмотр файла - ";
constexpr std::string_view CaptionSize = " - Размер : ";
constexpr std::string_view StandardInputName = "стандартный ввод";

// How far a captured input has come, for the caption.
std::string InputNote(const InputCapture& input, const std::string& name) {
    // The reason for stopping is looked at only after the end, and the limit is reported ahead of
    // a read error.
    if (!input.Ended()) return " - ввод продолжается";
    if (input.Truncated())
        return " - ввод остановлен на пределе " + std::to_string(input.Limit()) + " байт";
    if (input.FailureErrno() != 0)
        return " - ввод прерван: " +
               RussianReason(FileError(name, input.FailureErrno(), FileAction::Read));
    return " - ввод окончен";
}

}  // namespace

void Viewer::OpenCommandLine(const std::vector<std::string>& arguments, std::int64_t inputLimit) {
    // Any negative limit selects the default; zero is passed on as given.
    const std::int64_t limit = inputLimit < 0 ? InputCapture::DefaultLimit() : inputLimit;
    files_.clear();
    std::shared_ptr<InputCapture> standardInput;
    for (const std::string& argument : arguments) {
        ListedFile file{argument, nullptr};
        if (argument == "-") {
            // Named twice, it is still one input.
            if (!standardInput) standardInput = InputCapture::FromDescriptor(0, limit);
            // For "- a.log -" the first and third entries share one capture, since bytes read from
            // descriptor 0 can't be read a second time.
            file.Capture = standardInput;
        } else if (InputCapture::IsPipe(argument)) {
            file.Capture = InputCapture::FromPath(argument, limit);
        }
        files_.push_back(std::move(file));
    }
    if (!files_.empty()) OpenListed(0);
}

bool Viewer::CanStepFile(int step) const {
    // Signed, so stepping back from index 0 gives -1 and is refused instead of wrapping to a huge
    // index.
    const auto next = static_cast<std::int64_t>(fileIndex_) + step;
    return files_.size() > 1 && next >= 0 && next < static_cast<std::int64_t>(files_.size());
}

void Viewer::StepFile(int step) {
    while (CanStepFile(step)) {
        try {
            // A step of -1 becomes the largest size_t, and the unsigned sum wraps back to
            // fileIndex_ - 1.
            OpenListed(fileIndex_ + static_cast<std::size_t>(step));
            return;
        } catch (const FileError& error) {
            // The loop then tries the file beyond the failed one: from index 0, if file 1 won't
            // open, file 2 is next, until one opens or the list ends.
            Messages.MessageBox(RussianMessage(error), MessageIcon::Critical);
        }
    }
}

void Viewer::OpenListed(std::size_t index) {
    // Set before opening, so a throw leaves the index on the failed file; otherwise StepFile would
    // try that same file again without end.
    fileIndex_ = index;
    const ListedFile& file = files_[index];
    OpenFile(file.Capture ? file.Capture->Path() : file.Argument);
    if (file.Capture) {
        inputEnded_ = file.Capture->Ended();
        SetFollow(true);  // the view grows as the input arrives
    }
}

void Viewer::FollowInputEnd() {
    const ListedFile* listed = ListedOnView();
    // inputEnded_ makes this happen once per opening. The end can come without a change of size,
    // so it is checked apart from the file's stamp.
    if (!listed || !listed->Capture || inputEnded_ || !listed->Capture->Ended()) return;
    inputEnded_ = true;
    ComposeCaption();
}

const Viewer::ListedFile* Viewer::ListedOnView() const {
    if (fileIndex_ >= files_.size()) return nullptr;
    const ListedFile& file = files_[fileIndex_];
    const std::string path = file.Capture ? file.Capture->Path() : file.Argument;
    return path == state_.CurrentFile ? &file : nullptr;
}

void Viewer::ComposeCaption() {
    const ListedFile* listed = ListedOnView();
    std::string caption(CaptionLead);
    if (listed && listed->Capture) {
        // A captured input is named as the user gave it, not by the path of its capture.
        caption += listed->Argument == "-" ? StandardInputName : listed->Argument;
    } else {
        caption += state_.CurrentFile;
    }
    caption += CaptionSize;
    caption += std::to_string(state_.ViewFileSize);
    // Counted from 1 and left out for a single file: the second of three files of 120 bytes ends
    // in "120 (2/3)".
    if (listed && files_.size() > 1)
        caption +=
            " (" + std::to_string(fileIndex_ + 1) + "/" + std::to_string(files_.size()) + ")";
    if (listed && listed->Capture) caption += InputNote(*listed->Capture, listed->Argument);
    Surface.SetCaption(caption);
}

}  // namespace sorvel
