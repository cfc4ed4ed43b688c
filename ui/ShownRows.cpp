/*
 * Works out how far a viewport's rows moved between two states and rearranges the old descriptions
 * to follow. Each row is reduced to values that SameText can compare cheaply, and BestShift counts
 * those matches for candidate shifts. Its result has the sign Shifted expects, so the two can be
 * used in turn and row i of both lists then compared.
 */
#include "ShownRows.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace sorvel {

namespace {

// A row moved in from outside the viewport: its pixels are Qt's to paint, so it must differ
// from every row shown.
ShownRow Unknown() {
    ShownRow row;
    row.SelFrom = row.SelTo = -1;  // outside the range any real row holds
    return row;
}

}  // namespace

ShownRow::ShownRow(std::u32string_view chars, std::int64_t start, std::uint64_t revision,
                   std::int64_t indent, std::int64_t selFrom, std::int64_t selTo,
                   bool breakSelected, double caretX)
    : Indent(indent), SelFrom(selFrom), SelTo(selTo), BreakSelected(breakSelected), CaretX(caretX) {
    // Exactly HeldRowChars characters still count as held. A longer row leaves Chars empty and
    // Hash 0, so its start, length and revision alone tell its text apart.
    if (chars.size() <= HeldRowChars) {
        Chars = chars;
        Hash = std::hash<std::u32string_view>{}(Chars);
    } else {
        Start = start;
        Length = static_cast<std::int64_t>(chars.size());
        Revision = revision;
    }
}

bool ShownRow::SameText(const ShownRow& other) const {
    // The cheap fields come first, so Chars is compared only when all else agrees. CaretX and
    // Columns are left out.
    return Hash == other.Hash && Start == other.Start && Length == other.Length &&
           Revision == other.Revision && Indent == other.Indent && SelFrom == other.SelFrom &&
           SelTo == other.SelTo && BreakSelected == other.BreakSelected && Chars == other.Chars;
}

int BestShift(const std::vector<ShownRow>& before, const std::vector<ShownRow>& now) {
    const int rows = static_cast<int>(std::min(before.size(), now.size()));
    const auto matches = [&](int shift) {
        int count = 0;
        // Only rows inside both lists are compared: with 5 rows, shift 2 tries i = 0..2 and shift
        // -2 tries i = 2..4.
        for (int i = std::max(0, -shift); i < rows && i + shift < rows; ++i)
            count += now[static_cast<std::size_t>(i)].SameText(
                before[static_cast<std::size_t>(i + shift)]);
        return count;
    };
    int best = 0;
    int bestCount = matches(0);
    // The nearest shifts first, so that a tie keeps the smaller move.
    for (int distance = 1; distance < rows && rows - distance > bestCount; ++distance) {
        for (const int shift : {distance, -distance}) {
            const int count = matches(shift);
            // Strictly more is needed, so no shift wins a tie. The outer loop stops once the
            // overlap, rows - distance, cannot beat bestCount: of 40 rows with 39 matching at
            // shift 1, distance 2 is not tried.
            if (count > bestCount) {
                best = shift;
                bestCount = count;
            }
        }
    }
    return best;
}

std::vector<ShownRow> Shifted(std::vector<ShownRow> rows, int shift) {
    const auto size = static_cast<int>(rows.size());
    std::vector<ShownRow> moved(rows.size(), Unknown());
    for (int i = 0; i < size; ++i) {
        const int from = i + shift;
        if (from >= 0 && from < size)
            moved[static_cast<std::size_t>(i)] = std::move(rows[static_cast<std::size_t>(from)]);
    }
    return moved;
}

}  // namespace sorvel
