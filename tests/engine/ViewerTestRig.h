#pragma once
// A viewer wired to the in-memory pane, a page bar, a memory surface and recording
// dialogs: the main window without a window. The pane is 413 pixels at 10 points, so a
// page holds 23 rows.

#include <string>

#include "text/MemoryTextPane.h"
#include "view/Dialogs.h"
#include "view/PageBar.h"
#include "view/Viewer.h"
#include "view/WindowSurface.h"

namespace sorvel::test {

struct ViewerRig {
    MemoryTextPane Memo;
    PageBar Bar;
    MemorySurface Surface;
    RecordingDialogs Dialogs;
    Viewer View{Memo, Bar, Surface, Dialogs};

    void Open(const std::string& path) {
        View.SetCurrentFile(path);
        View.OpenCurrentFile();
    }
    // The address at the start of a hex line ("" for a line that has none).
    std::string AddressOf(std::int64_t line) const {
        const std::string text = Memo.LineText(line);
        return text.substr(0, text.find(':'));
    }
    std::string LastLine() const { return Memo.LineText(Memo.LineCount() - 1); }
};

inline std::string ExpectedCaption(const std::string& path, std::int64_t size) {
    return " Просмотр файла - " + path + " - Размер : " + std::to_string(size);
}

// The bytes as the pane shows them: NUL and TAB as the filler, the rest unchanged.
inline std::string AsViewText(std::string bytes) {
    for (char& c : bytes)
        if (c == '\0' || c == '\t') c = '\x10';
    return bytes;
}

}  // namespace sorvel::test
