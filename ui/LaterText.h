#pragma once
// Text offered to other programs but made only when one of them asks for it: the selection
// clipboard's copy of a selection of megabytes costs nothing until it is pasted.

#include <QMimeData>
#include <functional>
#include <string>

namespace sorvel {

class LaterText final : public QMimeData {
    Q_OBJECT
public:
    // `read` gives the text in UTF-8, each time it is asked for; empty: none to give.
    explicit LaterText(std::function<std::string()> read) : read_(std::move(read)) {}

    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::function<std::string()> read_;
};

}  // namespace sorvel
