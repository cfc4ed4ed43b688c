/*
 * Builds the command table once and answers lookups from it. The fixed rows come first, then one
 * row per code page mode, with its text and key taken from the mode's codec. CodePageCommand and
 * ModeOfCommand convert between the two enums by distance from ModeWin, so both enums must list
 * the modes in the same order without gaps.
 */
#include "view/Commands.h"

#include <array>
#include <vector>

namespace sorvel {
namespace {

// Rows that end after their keys take the defaults: in no menu and not checkable.
constexpr CommandRow FixedRows[] = {
    {Command::SearchNext, "Искать дальше", "F3", "N", CommandMenu::Context},
    {Command::SearchPrevious, "Искать назад", "Shift+F3", "Shift+N", CommandMenu::Context},
    {Command::SearchBytes, "Искать байты…", "Ctrl+B", "", CommandMenu::Context},
    {Command::RegexSearch, "Регулярное выражение", "Alt+R", "", CommandMenu::Context, true},
    {Command::GoToAddress, "Перейти к адресу…", "Ctrl+G", "", CommandMenu::Context},
    {Command::Reload, "Перечитать файл", "F5", "", CommandMenu::Context},
    {Command::Follow, "Следить за файлом", "Ctrl+T", "", CommandMenu::Context, true},
    {Command::LineView, "Читать строками", "Ctrl+L", "", CommandMenu::Context},
    {Command::DetectEncoding, "Определить кодировку", "Ctrl+D", "", CommandMenu::CodePage},
    {Command::Open, "Открыть", "Ctrl+O", ""},
    {Command::Close, "Закрыть", "Ctrl+W, Ctrl+Q", "Q"},
    {Command::FindField, "К полю поиска", "Ctrl+F", "/"},
    {Command::PageDown, "Страница вниз", "", "Space"},
    {Command::PageUp, "Страница вверх", "", "Shift+Space"},
    {Command::ToStart, "В начало файла", "", "G"},
    {Command::ToEnd, "В конец файла", "", "Shift+G"},
    {Command::NextFile, "Следующий файл", "Alt+Right", ""},
    {Command::PreviousFile, "Предыдущий файл", "Alt+Left", ""},
    {Command::ZoomIn, "Крупнее", "Ctrl++, Ctrl+=", ""},
    {Command::ZoomOut, "Мельче", "Ctrl+-", ""},
    {Command::ZoomReset, "Обычный размер", "Ctrl+0", ""},
};

// The fixed rows, then one row per code page mode from its codec.
std::vector<CommandRow> MakeTable() {
    std::vector<CommandRow> rows(std::begin(FixedRows), std::end(FixedRows));
    for (const CodePageMode mode : CodePageModes) {
        const ModeCodec& codec = CodecOf(mode);
        rows.push_back(
            {CodePageCommand(mode), codec.MenuEntry, "", codec.Key, CommandMenu::CodePage, true});
    }
    return rows;
}

}  // namespace

Command CodePageCommand(CodePageMode mode) {
    return static_cast<Command>(static_cast<int>(Command::ModeWin) + static_cast<int>(mode));
}

std::optional<CodePageMode> ModeOfCommand(Command command) {
    const int index = static_cast<int>(command) - static_cast<int>(Command::ModeWin);
    // Commands before ModeWin give a negative index and so no mode; ModeUcode gives 2, the mode
    // with value 2.
    if (index < 0 || index >= static_cast<int>(std::size(CodePageModes))) return std::nullopt;
    return static_cast<CodePageMode>(index);
}

std::span<const CommandRow> CommandTable() {
    // Built on the first call, which C++ guards against concurrent callers, and kept until the
    // program ends, so the span and the references RowOf returns stay valid.
    static const std::vector<CommandRow> rows = MakeTable();
    return rows;
}

const CommandRow& RowOf(Command command) {
    for (const CommandRow& row : CommandTable())
        if (row.Id == command) return row;
    // A command without a row gets the first one, SearchNext, so the reference still points at a
    // real row.
    return CommandTable().front();
}

}  // namespace sorvel
