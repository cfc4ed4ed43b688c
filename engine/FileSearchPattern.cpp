#include "FileSearchPattern.h"

#include <algorithm>
#include <numeric>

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

PreparedPattern PreparePattern(std::string_view pattern, const CaseTables& tables) {
    PreparedPattern p;
    p.Length = pattern.size();
    p.Upper.resize(p.Length);
    p.Lower.resize(p.Length);
    for (std::size_t k = 0; k < p.Length; ++k) {
        const auto c = static_cast<std::uint8_t>(pattern[k]);
        p.Upper[k] = tables.Upper[c];
        p.Lower[k] = tables.Lower[c];
    }
    if (p.Length == 0) return p;

    // Rarest first; among equals the first for the first filter byte and the last for the
    // second, so that a run of one frequent byte is tested at both its ends.
    std::vector<std::size_t> order(p.Length);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return PositionFrequency(p, a) < PositionFrequency(p, b);
    });
    p.First = order[0];
    p.Second = order[0];
    const int secondRank = p.Length > 1 ? PositionFrequency(p, order[1]) : 0;
    for (std::size_t j = 1; j < p.Length && PositionFrequency(p, order[j]) == secondRank; ++j) {
        p.Second = order[j];
    }
    for (std::size_t k : order) {
        if (p.Narrow.size() + 2 >= MaxFilterPositions) break;
        if (k != p.First && k != p.Second) p.Narrow.push_back(k);
    }
    const std::size_t tested = p.Narrow.size() + (p.First == p.Second ? 1 : 2);
    p.FilterCoversAll = tested == p.Length;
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
    p.IsRun = std::all_of(order.begin(), order.end(), [&](std::size_t k) {
        return p.Upper[k] == p.Upper[0] && p.Lower[k] == p.Lower[0];
    });
    return p;
}

}  // namespace sorvel
