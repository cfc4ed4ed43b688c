#include "search/FileSearchPattern.h"

#include <algorithm>
#include <cstring>

namespace sorvel {
namespace {

// A rough rank of how often a byte turns up in files (higher: more often): zero bytes and
// 0xFF fill binaries, spaces and small letters fill text. Only the order matters.
int ByteFrequency(std::uint8_t byte) {
    if (byte == 0x00) return 100;
    if (byte == ' ') return 95;
    if (byte == 0xFF) return 90;
    if (byte == '\n' || byte == '\r' || byte == '\t') return 80;
    if (std::string_view("etaoinsrhl").find(static_cast<char>(byte)) != std::string_view::npos) {
        return 75;
    }
    if (byte >= 'a' && byte <= 'z') return 65;
    if (byte >= '0' && byte <= '9') return 60;
    if (byte >= 0xE0) return 55;  // Cyrillic small letters
    if (byte >= 'A' && byte <= 'Z') return 50;
    if (byte > ' ' && byte < 0x7F) return 45;
    if (byte >= 0xC0) return 40;  // Cyrillic capitals
    if (byte < ' ') return 30;
    return 20;
}

int PositionFrequency(const PreparedPattern& p, std::size_t k) {
    const int upper = ByteFrequency(p.Upper[k]);
    const int lower = ByteFrequency(p.Lower[k]);
    // Two distinct forms let through twice as much.
    return p.Upper[k] == p.Lower[k] ? std::max(upper, lower) : std::max(upper, lower) + 3;
}

}  // namespace

PreparedPattern PreparePattern(const SearchPattern& pattern) {
    PreparedPattern p;
    p.Length = pattern.Length();
    p.Upper = pattern.Upper;
    p.Lower = pattern.Lower;
    p.Forms = pattern.Forms;
    p.HasWildcards = std::find(pattern.Any.begin(), pattern.Any.end(), true) != pattern.Any.end();
    std::vector<std::size_t> order;  // the positions that test a byte
    for (std::size_t k = 0; k < p.Length; ++k) {
        const bool any = p.HasWildcards && pattern.Any[k];
        if (p.HasWildcards) p.AnyBytes.push_back(any ? 0xFF : 0);
        if (!any) order.push_back(k);
    }
    if (order.empty()) return p;

    p.IsRun = !p.HasWildcards && std::all_of(order.begin(), order.end(), [&](std::size_t k) {
        return p.Upper[k] == p.Upper[0] && p.Lower[k] == p.Lower[0];
    });
    // Rarest first; among equals the first for the first filter byte and the last for the
    // second.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return PositionFrequency(p, a) < PositionFrequency(p, b);
    });
    p.First = order[0];
    p.Second = order[0];
    if (p.IsRun && order.size() > 1) {
        // A run of one byte: the filter tests two neighbours, which text holding the byte
        // alone (single spaces between words) passes only at a double one; its two ends pass
        // wherever two spaces lie a run's length apart, in prose nearly everywhere. The far
        // end is tested next.
        p.Second = 1;
        if (order.size() > 2) std::rotate(order.begin() + 2, order.end() - 1, order.end());
    } else {
        const int secondRank = order.size() > 1 ? PositionFrequency(p, order[1]) : 0;
        for (std::size_t j = 1; j < order.size() && PositionFrequency(p, order[j]) == secondRank;
             ++j) {
            p.Second = order[j];
        }
    }
    for (std::size_t k : order) {
        if (p.Narrow.size() + 2 >= MaxFilterPositions) break;
        if (k != p.First && k != p.Second) p.Narrow.push_back(k);
    }
    const std::size_t tested = p.Narrow.size() + (p.First == p.Second ? 1 : 2);
    p.FilterCoversAll = tested == order.size();
    p.OrBits.resize(p.Length);
    p.Value.resize(p.Length);
    p.FilterMasked = true;
    for (std::size_t k = 0; k < p.Length; ++k) {
        const std::uint8_t differ = p.Upper[k] ^ p.Lower[k];
        p.OrBits[k] = differ;
        p.Value[k] = p.Upper[k] | p.Lower[k];
        const bool oneBit = (differ & (differ - 1)) == 0;
        const bool inFilter = k == p.First || k == p.Second ||
                              std::find(p.Narrow.begin(), p.Narrow.end(), k) != p.Narrow.end();
        if (inFilter && !oneBit) p.FilterMasked = false;
    }
    return p;
}

bool HoldsForms(const PreparedPattern& pattern, const std::uint8_t* at) {
    for (const CharForms& forms : pattern.Forms) {
        const std::size_t n = forms.Upper.size();
        const auto holds = [at, n](const std::string& form) {
            return std::memcmp(at, form.data(), n) == 0;
        };
        if (!holds(forms.Upper) && !holds(forms.Lower) &&
            std::none_of(forms.More.begin(), forms.More.end(), holds))
            return false;
        at += n;
    }
    return true;
}

PreparedPattern PreparePattern(std::string_view pattern, const CaseTables& tables) {
    return PreparePattern(SearchPattern::Text(pattern, tables));
}

}  // namespace sorvel
