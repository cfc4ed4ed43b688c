#pragma once
// Helpers of the UI tests: a fresh temporary folder with real files, and wheel events
// sent to the exact widget under the mouse (QtTest has no wheel helper).

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace sorvel::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sorvel-ui-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // The path of `name` in the folder; `name` is raw bytes.
    std::string PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // A file of `size` bytes that costs no disk: zeros with no data behind them.
    std::string Sparse(std::string_view name, std::int64_t size) const {
        const std::string path = Write(name, {});
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
        return path;
    }

private:
    std::string path_;
};

// Sends one wheel event to `widget` at its centre, as the window would deliver it there.
inline bool SendWheel(QWidget* widget, QPoint angleDelta, QPoint pixelDelta = {}) {
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    return QApplication::sendEvent(widget, &event);
}

inline QPoint NotchDown() { return {0, -120}; }
inline QPoint NotchUp() { return {0, 120}; }

}  // namespace sorvel::test
