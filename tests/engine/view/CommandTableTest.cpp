// The command table: every command has one row and keys no other row has; what can run in
// each view state (no file, a small file, a large one, during a scan); and the commands
// that are new in the table (zoom, the file's edges, Space's pages, the window's own).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "TempFolder.h"
#include "ViewerTestRig.h"
#include "view/Commands.h"

namespace sorvel {
namespace {

using test::ViewerRig;

constexpr std::int64_t GiB = std::int64_t{1} << 30;

// Every key of the table, window's and pane's, as written there.
std::vector<std::string> AllKeys() {
    std::vector<std::string> keys;
    for (const CommandRow& row : CommandTable()) {
        for (std::string_view list : {row.WindowKeys, row.PaneKeys}) {
            while (!list.empty()) {
                const std::size_t comma = list.find(", ");
                keys.emplace_back(list.substr(0, comma));
                list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 2);
            }
        }
    }
    return keys;
}

TEST(CommandTable, EachCommandOnceWithTextAndKeysOfItsOwn) {
    std::set<Command> seen;
    for (const CommandRow& row : CommandTable()) {
        EXPECT_TRUE(seen.insert(row.Id).second) << row.Text;
        EXPECT_FALSE(row.Text.empty());
        EXPECT_EQ(&RowOf(row.Id), &row);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Command::ModeKoi8r) + 1);
    std::map<std::string, int> uses;
    for (const std::string& key : AllKeys()) ++uses[key];
    for (const auto& [key, count] : uses) EXPECT_EQ(count, 1) << key;
    EXPECT_EQ(uses.count("Ctrl+U"), 1u);  // the codecs' keys are the table's
    for (const CodePageMode mode : CodePageModes) {
        EXPECT_EQ(ModeOfCommand(CodePageCommand(mode)), mode);
        EXPECT_EQ(RowOf(CodePageCommand(mode)).Text, CodecOf(mode).MenuEntry);
    }
    EXPECT_EQ(ModeOfCommand(Command::Reload), std::nullopt);
}

// A markdown table row's cells, trimmed.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = 1;
    for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1) {
        const std::string cell = line.substr(from, bar - from);
        const std::size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos
                            ? std::string()
                            : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    return cells;
}

// The README's key table: a row per command, its keys as the table has them ("F3; pane: N")
// and its entry's text, in the table's order.
TEST(CommandTable, TheReadmeSaysTheSame) {
    std::ifstream readme(SORVEL_README);
    ASSERT_TRUE(readme) << SORVEL_README;
    std::vector<std::string> documented;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "| keys | entry | command |") {
            inTable = true;
        } else if (inTable && line.empty()) {
            break;
        } else if (inTable && !line.starts_with("|---")) {
            const std::vector<std::string> cells = Cells(line);
            ASSERT_EQ(cells.size(), 3u) << line;
            documented.push_back(cells[0] + " = " + cells[1]);
        }
    }
    std::vector<std::string> table;
    for (const CommandRow& row : CommandTable()) {
        std::string keys(row.WindowKeys);
        if (!row.PaneKeys.empty()) ((keys += keys.empty() ? "" : "; ") += "pane: ") += row.PaneKeys;
        table.push_back(keys + " = " + std::string(row.Text));
    }
    EXPECT_EQ(documented, table);
}

// The commands that can run, as a string of their table texts.
std::string Runnable(const Viewer& viewer) {
    std::string names;
    for (const CommandRow& row : CommandTable())
        if (viewer.CanRun(row.Id)) (names += row.Text) += ';';
    return names;
}

TEST(CommandTable, WhatCanRunInEachViewState) {
    test::TempFolder folder;
    const std::string modes = "WIN;DOS;UTF-8;KOI8-R;";  // UCODE only for a small file
    ViewerRig none;
    none.View.ResetView();
    EXPECT_EQ(Runnable(none.View),
              "Регулярное выражение;Открыть;Закрыть;К полю поиска;Крупнее;Мельче;WIN;DOS;UCODE;"
              "UTF-8;KOI8-R;");

    ViewerRig small;
    small.Open(folder.Write("small.txt", "abc"));
    EXPECT_EQ(Runnable(small.View),
              "Искать дальше;Искать назад;Регулярное выражение;Перечитать файл;Следить за файлом;"
              "Определить кодировку;Открыть;Закрыть;К полю поиска;В начало файла;В конец файла;"
              "Крупнее;Мельче;WIN;DOS;UCODE;UTF-8;KOI8-R;");

    ViewerRig large;
    large.Open(folder.WriteSparse("large.bin", 1 << 20, {}));
    EXPECT_EQ(Runnable(large.View),
              "Искать дальше;Искать назад;Искать байты…;Регулярное выражение;Перейти к адресу…;"
              "Перечитать файл;Следить за файлом;Читать строками;Определить кодировку;Открыть;"
              "Закрыть;К полю поиска;Страница вниз;Страница вверх;"
              "В начало файла;В конец файла;Крупнее;Мельче;" +
                  modes);

    // A scan takes nothing away: a search asked for meanwhile is refused with a note by the
    // search itself, and opening or F5 stop the scan first.
    ViewerRig scanning;
    scanning.Open(folder.WriteSparse("huge.bin", 4 * GiB, {}));
    scanning.Surface.SearchText = "absent";
    const std::string before = Runnable(scanning.View);
    std::string during;
    scanning.Dialogs.OnProcessEvents = [&] {
        during = Runnable(scanning.View);
        scanning.View.Run(Command::SearchNext);
        scanning.View.StopScan();
    };
    scanning.View.RunSearch();
    EXPECT_EQ(during, before);
    EXPECT_EQ(scanning.Surface.Notes.size(), 1u);
}

// Zoom: from 6 to 36 points and back to 10; rows per page by the designed formula from the
// pane's height and the font, the bar's range from them and the page on view rendered again.
TEST(CommandTable, ZoomChangesTheRowsPerPageAndRendersThePageAgain) {
    test::TempFolder folder;
    ViewerRig rig;
    rig.Open(folder.WriteSparse("large.bin", 1 << 20, {}));
    rig.Bar.SetPosition(100);
    struct Step {
        Command Zoom;
        int Times;
        int Points;
        std::int64_t Rows;  // 413 / points * 60 / 100 - 1
    };
    const Step steps[] = {
        {Command::ZoomIn, 1, 11, 21},  {Command::ZoomIn, 40, 36, 5},
        {Command::ZoomOut, 40, 6, 39}, {Command::ZoomReset, 1, 10, 23},
        {Command::ZoomOut, 2, 8, 29},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Points);
        for (int i = 0; i < step.Times; ++i) rig.View.Run(step.Zoom);
        EXPECT_EQ(rig.Memo.FontSizePoints(), step.Points);
        EXPECT_EQ(rig.View.State().LinesPerPage, step.Rows);
        EXPECT_EQ(rig.Bar.Max(), 65536 - step.Rows + 2);
        EXPECT_EQ(rig.Memo.LineCount(), step.Rows);  // the page rendered at its rows
        EXPECT_EQ(rig.AddressOf(0), "00000630");     // at the bar's position, row 99
    }
    EXPECT_FALSE(ViewerRig().View.CanRun(Command::ZoomReset));
}

TEST(CommandTable, SpaceAndLessKeysMoveAsTheirDesignedKeys) {
    test::TempFolder folder;
    const std::string large = folder.WriteSparse("large.bin", 1 << 20, {});
    ViewerRig byCommand, byKey;
    byCommand.Open(large);
    byKey.Open(large);
    const std::pair<Command, NavKey> steps[] = {
        {Command::PageDown, NavKey::PageDown}, {Command::PageDown, NavKey::PageDown},
        {Command::PageUp, NavKey::PageUp},     {Command::ToEnd, NavKey::End},
        {Command::PageUp, NavKey::PageUp},     {Command::ToStart, NavKey::Home},
    };
    for (const auto& [command, key] : steps) {
        byCommand.View.Run(command);
        byKey.View.Memo1KeyDown(key);
        EXPECT_EQ(byCommand.Bar.Position(), byKey.Bar.Position()) << RowOf(command).Text;
        EXPECT_EQ(byCommand.Memo.Text(), byKey.Memo.Text());
    }
    EXPECT_EQ(byCommand.Bar.Position(), 1);

    // In the whole text: the caret to the text's start and end.
    ViewerRig small;
    small.Open(folder.Write("small.txt", "one\r\ntwo\r\nthree"));
    small.View.Run(Command::ToEnd);
    EXPECT_EQ(small.Memo.SelStart(), 15);
    EXPECT_EQ(small.Memo.Caret().Line, 2);
    small.View.Run(Command::ToStart);
    EXPECT_EQ(small.Memo.SelStart(), 0);
    small.View.Run(Command::PageDown);  // not in the whole text
    EXPECT_EQ(small.Memo.SelStart(), 0);
}

TEST(CommandTable, TheWindowsOwnCommandsAskTheWindow) {
    test::TempFolder folder;
    ViewerRig rig;
    rig.Open(folder.Write("small.txt", "abc"));
    rig.View.Run(Command::FindField);
    EXPECT_EQ(rig.Surface.SearchFieldFocused, 1);
    rig.View.Run(Command::Close);
    EXPECT_EQ(rig.Surface.CloseRequests, 1);
    rig.View.Run(Command::Open);  // the chooser, and the Open button's own work
    EXPECT_EQ(rig.Surface.ChooserShown, 1);
    rig.View.Run(Command::Follow);
    EXPECT_TRUE(rig.View.IsOn(Command::Follow));
    rig.View.Run(Command::ModeKoi8r);
    EXPECT_TRUE(rig.View.IsOn(Command::ModeKoi8r));
    EXPECT_FALSE(rig.View.IsOn(Command::ModeWin));
}

}  // namespace
}  // namespace sorvel
