#include <array>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "search/RegexEngines.h"
#include "text/CodePages.h"

namespace sorvel {
namespace {

// Beyond these the pattern is refused as too complex: its automaton, and the scratch each
// thread holds, must fit the search's memory.
constexpr std::size_t MaxPatternBytes = 4096;
constexpr std::size_t MaxDatabaseBytes = std::size_t{16} << 20;
// The check's backtracking is bounded; a line it cannot settle within this is checked by
// PCRE2's automaton instead, which finds the same start.
constexpr std::uint32_t CheckMatchLimit = 1000000;
constexpr std::uint32_t CheckHeapKiB = 1024;
// Vectorscan's compile of a pattern it finds hard (bounded repeats of Unicode classes) can
// take seconds; one that has not ended within this is refused, and the compile goes on to
// its end in the background, where what it made is thrown away.
constexpr auto CompileTime = std::chrono::seconds(1);

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// A single-byte mode's encoding as the pattern's translation needs it.
struct ModeBytes {
    std::string_view Name;
    std::array<std::optional<std::uint8_t>, 256> From1251{};  // a 1251 character's byte
    std::array<std::uint8_t, 256> Partner{};                  // a byte's other case
};

ModeBytes BytesOf(CodePageMode mode) {
    ModeBytes bytes;
    bytes.Name = ModeCaption(mode);
    std::array<std::uint8_t, 256> to1251{};  // the mode's byte as a 1251 character
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        to1251[b] = mode == CodePageMode::Dos     ? Byte(OemToAnsiText(one)[0])
                    : mode == CodePageMode::Koi8r ? Byte(Koi8rToAnsiText(one)[0])
                                                  : static_cast<std::uint8_t>(b);
    }
    for (int b = 0; b < 256; ++b) {
        // A best-fit byte ('?' for a box drawing) is no character of the encoding.
        const std::uint8_t ansi = to1251[b];
        if (b >= 0x80 && ansi < 0x80) continue;
        if (!bytes.From1251[ansi]) bytes.From1251[ansi] = static_cast<std::uint8_t>(b);
    }
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t ansi = to1251[b];
        const std::uint8_t upper = CharUpper1251(ansi);
        const std::uint8_t other = upper != ansi ? upper : CharLower1251(ansi);
        bytes.Partner[b] = bytes.From1251[other].value_or(static_cast<std::uint8_t>(b));
    }
    return bytes;
}

std::string Hex(std::uint8_t byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

// An ASCII character of the pattern as it stands, a control byte (a NUL above all, which
// would end Vectorscan's pattern) by its code.
std::string Plain(std::uint8_t ascii) {
    return ascii < 0x20 || ascii == 0x7F ? Hex(ascii) : std::string(1, static_cast<char>(ascii));
}

// The typed pattern (1251) rewritten for the engines: characters in the mode's bytes, the
// Cyrillic letters of a single-byte mode in both cases (the engines fold only Latin ones
// there), and what would take an LF (a negated class, \s, \D, \W) kept off it.
class Translation {
public:
    // `forScan`: the form Vectorscan scans, which may match more than the pattern (PCRE2
    // checks every hit): in UTF-8, where Vectorscan takes no \b, word boundaries are left out.
    Translation(std::string_view text, const ModeBytes* bytes, bool forScan)
        : text_(text), bytes_(bytes), forScan_(forScan) {}

    // The rewritten pattern, or nothing with the refusal set.
    std::optional<std::string> Run() {
        while (i_ < text_.size() && refusal_.empty()) {
            const char c = text_[i_++];
            if (c == '\\') {
                Escape();
            } else if (c == '[') {
                Class();
            } else {
                Literal(Byte(c));
            }
        }
        if (!refusal_.empty()) return std::nullopt;
        return out_;
    }
    const std::string& Refusal() const { return refusal_; }

private:
    std::string Encoded(std::uint8_t ansi) {
        if (!bytes_)
            return ansi < 0x80 ? std::string(1, static_cast<char>(ansi)) : Utf8Of1251(ansi);
        const std::optional<std::uint8_t> byte = bytes_->From1251[ansi];
        if (!byte) {
            // Appended piece by piece: GCC 12 at -O3 takes "literal" + string for an overlap.
            ((((refusal_ = "В кодировке ") += bytes_->Name) += " нет знака «") +=
             Utf8Of1251(ansi)) += "»";
            return {};
        }
        return Hex(*byte);
    }
    // A character outside a class: a Cyrillic letter of a single-byte mode as its two bytes.
    void Literal(std::uint8_t ansi) {
        if (ansi < 0x80) {
            out_ += Plain(ansi);
            return;
        }
        if (!bytes_) {
            out_ += Utf8Of1251(ansi);
            return;
        }
        const std::optional<std::uint8_t> byte = bytes_->From1251[ansi];
        const std::uint8_t other = byte ? bytes_->Partner[*byte] : 0;
        if (byte && other != *byte) {
            (((out_ += '[') += Hex(*byte)) += Hex(other)) += ']';
        } else {
            out_ += Encoded(ansi);
        }
    }
    void Escape() {
        if (i_ >= text_.size()) {
            out_ += '\\';  // PCRE2 names the fault
            return;
        }
        const char c = text_[i_++];
        if (Byte(c) >= 0x80) {
            Literal(Byte(c));
        } else if (c == 's') {
            out_ += "[^\\S\\n]";
        } else if (c == 'D') {
            out_ += "[^\\d\\n]";
        } else if (c == 'W') {
            out_ += "[^\\w\\n]";
        } else if (forScan_ && !bytes_ && (c == 'b' || c == 'B')) {
            // left out: the check holds the hit to the boundary
        } else if (c == 'Q') {
            // Quoted to \E: each character as itself.
            for (; i_ < text_.size() && text_.compare(i_, 2, "\\E") != 0; ++i_) {
                const char q = text_[i_];
                const bool plain = Byte(q) >= 0x80 || std::isalnum(Byte(q));
                if (!plain) out_ += '\\';
                Literal(Byte(q));
            }
            if (i_ < text_.size()) i_ += 2;
        } else if (Byte(c) < 0x20) {
            out_ += Hex(Byte(c));  // an escaped control byte is itself
        } else {
            out_ += '\\';
            out_ += c;
        }
    }
    // A literal character of a class (a 1251 byte), or nothing for an escape or a name.
    std::optional<std::uint8_t> ClassLiteral() {
        const char c = text_[i_];
        if (c != '\\') return Byte(c);
        if (i_ + 1 < text_.size() && Byte(text_[i_ + 1]) >= 0x80) return Byte(text_[i_ + 1]);
        return std::nullopt;
    }
    void ClassMember(std::uint8_t ansi, std::string& members) {
        if (ansi < 0x80 || !bytes_) {
            members += ansi < 0x80 ? Hex(ansi) : Utf8Of1251(ansi);
            return;
        }
        const std::string own = Encoded(ansi);
        members += own;
        const std::optional<std::uint8_t> byte = bytes_->From1251[ansi];
        if (byte && bytes_->Partner[*byte] != *byte) members += Hex(bytes_->Partner[*byte]);
    }
    void Class() {
        std::string members;
        const bool negated = i_ < text_.size() && text_[i_] == '^';
        if (negated) ++i_;
        for (bool first = true; i_ < text_.size() && (first || text_[i_] != ']'); first = false) {
            if (text_.compare(i_, 2, "[:") == 0) {  // a POSIX name, to its ":]"
                const std::size_t end = text_.find(":]", i_ + 2);
                const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
                for (; i_ < stop; ++i_) members += Plain(Byte(text_[i_]));
                continue;
            }
            const std::optional<std::uint8_t> low = ClassLiteral();
            if (!low) {  // an escape the engines read: \d, \w, \x41, \p{L}
                members += '\\';
                if (i_ + 1 < text_.size()) members += Plain(Byte(text_[i_ + 1]));
                i_ += 2;
                continue;
            }
            i_ += text_[i_] == '\\' ? 2 : 1;
            std::uint8_t high = *low;
            if (i_ + 1 < text_.size() && text_[i_] == '-' && text_[i_ + 1] != ']') {
                const std::size_t mark = i_++;
                const std::optional<std::uint8_t> top = ClassLiteral();
                if (top) {
                    i_ += text_[i_] == '\\' ? 2 : 1;
                    high = *top;
                } else {
                    i_ = mark;  // a '-' before an escape is itself
                }
            }
            if (high < *low) {  // PCRE2 names the fault
                ((members += Hex(*low)) += '-') += Hex(high);
            } else if (high < 0x80 || (!bytes_ && *low >= 0x80)) {
                // Latin ranges fold by the engines' flag; UTF-8 ranges of 1251 letters are
                // Unicode ranges as well.
                ClassMember(*low, members);
                members += '-';
                ClassMember(high, members);
            } else {
                for (int b = *low; b <= high; ++b) {
                    if (bytes_ && b >= 0x80 && !bytes_->From1251[b]) continue;
                    ClassMember(static_cast<std::uint8_t>(b), members);
                }
            }
        }
        out_ += negated ? "[^\\n" : "[";
        out_ += members;
        if (i_ < text_.size()) {
            out_ += ']';
            ++i_;
        }
    }

    std::string_view text_;
    const ModeBytes* bytes_;
    bool forScan_;
    std::size_t i_ = 0;
    std::string out_;
    std::string refusal_;
};

std::string CheckRefusal(int code) {
    switch (code) {
        case PCRE2_ERROR_END_BACKSLASH:
            return "Выражение кончается на \\";
        case PCRE2_ERROR_UNKNOWN_ESCAPE:
            return "Неизвестный знак после \\";
        case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
            return "Числа в {} не по порядку";
        case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
            return "Слишком большое число в {}";
        case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
            return "Не закрыта скобка [";
        case PCRE2_ERROR_CLASS_RANGE_ORDER:
            return "Диапазон в [] не по порядку";
        case PCRE2_ERROR_QUANTIFIER_INVALID:
            return "Повтор без того, что повторять";
        case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
            return "Не закрыта скобка (";
        case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
            return "Лишняя скобка )";
        default:
            return "Ошибка в регулярном выражении";
    }
}

std::string ScanRefusal(std::string_view message) {
    const auto has = [message](std::string_view part) {
        return message.find(part) != std::string_view::npos;
    };
    if (has("eference")) return "Обратные ссылки не поддерживаются";
    if (has("ookahead") || has("ookbehind") || has("ssert"))
        return "Проверки вперёд и назад не поддерживаются";
    if (has("too large") || has("esource limit") || has("too long"))
        return "Выражение слишком сложное";
    return "Такое выражение не поддерживается";
}

#ifdef SORVEL_HS_FAMILY_SCANS
extern "C" {
hs_error_t avx2_hs_scan(const hs_database_t*, const char*, unsigned, unsigned, hs_scratch_t*,
                        match_event_handler, void*);
hs_error_t corei7_hs_scan(const hs_database_t*, const char*, unsigned, unsigned, hs_scratch_t*,
                          match_event_handler, void*);
hs_error_t core2_hs_scan(const hs_database_t*, const char*, unsigned, unsigned, hs_scratch_t*,
                         match_event_handler, void*);
}
#endif

struct ScanChoice {
    BlockScan Scan = hs_scan;
    unsigned long long Features = 0;
};

ScanChoice ChooseScan() {
#ifdef SORVEL_HS_FAMILY_SCANS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("popcnt"))
        return {avx2_hs_scan, HS_CPU_FEATURES_AVX2};
    if (__builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt"))
        return {corei7_hs_scan, 0};
    return {core2_hs_scan, 0};
#else
    return {};
#endif
}

const ScanChoice& Chosen() {
    static const ScanChoice choice = ChooseScan();
    return choice;
}

// What a compile in its own thread hands over; whichever of the two ends last frees it.
struct ScanCompile {
    std::mutex Lock;
    std::condition_variable Done;
    bool Ended = false;
    bool Abandoned = false;
    hs_database_t* Database = nullptr;
    std::string Refusal;
};

hs_database_t* CompileScan(const std::string& pattern, unsigned flags, std::string& refusal) {
    auto compile = std::make_shared<ScanCompile>();
    try {
        std::thread([compile, pattern, flags] {
            const hs_platform_info_t platform = ChosenScanPlatform();
            hs_database_t* database = nullptr;
            hs_compile_error_t* error = nullptr;
            std::string reason;
            if (hs_compile(pattern.c_str(), flags, HS_MODE_BLOCK, &platform, &database, &error) !=
                HS_SUCCESS) {
                reason = ScanRefusal(error ? error->message : "");
                hs_free_compile_error(error);
            }
            const std::lock_guard<std::mutex> hold(compile->Lock);
            if (compile->Abandoned) {
                hs_free_database(database);
                return;
            }
            compile->Database = database;
            compile->Refusal = std::move(reason);
            compile->Ended = true;
            compile->Done.notify_one();
        }).detach();
    } catch (const std::system_error&) {  // no thread to be had: refused, not hung
        refusal = "Выражение слишком сложное";
        return nullptr;
    }
    std::unique_lock<std::mutex> hold(compile->Lock);
    if (!compile->Done.wait_for(hold, CompileTime, [&] { return compile->Ended; })) {
        compile->Abandoned = true;
        refusal = "Выражение слишком сложное";
        return nullptr;
    }
    refusal = compile->Refusal;
    return compile->Database;
}

}  // namespace

// The length of the well-formed UTF-8 sequence at `at`, or 0 (also for one cut by `end`).
std::size_t Utf8Length(const unsigned char* at, const unsigned char* end) {
    const unsigned char lead = *at;
    if (lead < 0x80) return 1;
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n == 0 || lead > 0xF4 || static_cast<std::size_t>(end - at) < n) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((at[k] & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] > 0x9F) ||
        (lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] > 0x8F))
        return 0;
    return n;
}

BlockScan ChosenBlockScan() { return Chosen().Scan; }

hs_platform_info_t ChosenScanPlatform() {
    hs_platform_info_t platform{};
    hs_populate_platform(&platform);
#ifdef SORVEL_HS_FAMILY_SCANS
    platform.cpu_features = Chosen().Features;
    platform.tune = HS_TUNE_FAMILY_GENERIC;
#endif
    return platform;
}

RegexPattern::Engines::~Engines() {
    hs_free_scratch(Prototype);
    hs_free_database(Scan);
    pcre2_code_free(Check);
}

RegexScratch::Parts::~Parts() {
    hs_free_scratch(Scan);
    pcre2_match_data_free(Match);
    pcre2_match_context_free(Context);
    pcre2_jit_stack_free(Stack);
}

RegexPattern::~RegexPattern() = default;

RegexScratch::RegexScratch(const RegexPattern& pattern) : parts_(std::make_unique<Parts>()) {
    const RegexPattern::Engines& engines = pattern.Internals();
    if (hs_clone_scratch(engines.Prototype, &parts_->Scan) != HS_SUCCESS) throw std::bad_alloc();
    parts_->Match = pcre2_match_data_create_from_pattern(engines.Check, nullptr);
    parts_->Context = pcre2_match_context_create(nullptr);
    parts_->Stack = pcre2_jit_stack_create(std::size_t{32} << 10, std::size_t{256} << 10, nullptr);
    if (!parts_->Match || !parts_->Context || !parts_->Stack) throw std::bad_alloc();
    pcre2_jit_stack_assign(parts_->Context, nullptr, parts_->Stack);
    pcre2_set_match_limit(parts_->Context, CheckMatchLimit);
    pcre2_set_heap_limit(parts_->Context, CheckHeapKiB);
}

RegexScratch::~RegexScratch() = default;

RegexPattern::LineMatch RegexPattern::Match(RegexScratch& scratch, std::string_view line,
                                            std::size_t from, std::uint32_t options) const {
    if (from > line.size()) return {};
    RegexScratch::Parts& parts = scratch.Get();
    const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
    int rc = pcre2_match(engines_->Check, subject, line.size(), from, options, parts.Match,
                         parts.Context);
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT ||
        rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT) {
        // Too much backtracking: the automaton finds the same leftmost start (its length is
        // the longest there rather than the first choice), within the same limits.
        std::array<int, 400> workspace{};
        rc = pcre2_dfa_match(engines_->Check, subject, line.size(), from, options, parts.Match,
                             parts.Context, workspace.data(), workspace.size());
    }
    if (rc < 0) return {};
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(parts.Match);
    return {static_cast<std::int64_t>(vector[0]), static_cast<std::int64_t>(vector[1] - vector[0])};
}

namespace {

std::uint32_t CutOptions(bool cutStart, bool cutEnd) {
    return (cutStart ? PCRE2_NOTBOL : 0) | (cutEnd ? PCRE2_NOTEOL : 0);
}

}  // namespace

// PCRE2 takes an empty match at a malformed byte on some paths and not on others: here no
// match begins there.
RegexPattern::LineMatch RegexPattern::FirstInLine(RegexScratch& scratch, std::string_view line,
                                                  std::size_t from, bool cutStart,
                                                  bool cutEnd) const {
    const std::uint32_t options = CutOptions(cutStart, cutEnd);
    LineMatch match = Match(scratch, line, from, options);
    while (EmptyAtMalformed(line, match))
        match = Match(scratch, line, static_cast<std::size_t>(match.Start) + 1, options);
    return match;
}

bool RegexPattern::EmptyAtMalformed(std::string_view line, const LineMatch& match) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    return utf8_ && match.Found() && match.Length == 0 &&
           static_cast<std::size_t>(match.Start) < line.size() &&
           Utf8Length(bytes + match.Start, bytes + line.size()) == 0;
}

// The first match tells whether there is any; then the starts are tried one by one down
// from `before`, each anchored there, so that long matches are not scanned again from each
// of their starts.
RegexPattern::LineMatch RegexPattern::LastInLine(RegexScratch& scratch, std::string_view line,
                                                 std::size_t from, std::size_t before,
                                                 bool cutStart, bool cutEnd) const {
    const std::uint32_t options = CutOptions(cutStart, cutEnd);
    // As forwards, so that an empty match at a malformed byte is not the fallback below.
    const LineMatch first = FirstInLine(scratch, line, from, cutStart, cutEnd);
    if (!first.Found() || static_cast<std::size_t>(first.Start) >= before) return {};
    for (std::size_t at = std::min(before, line.size() + 1);
         at-- > static_cast<std::size_t>(first.Start);) {
        // Inside a character, or at malformed bytes, PCRE2 moves on to where a match may
        // begin, even anchored: only a match that begins at `at` itself counts.
        const LineMatch match = Match(scratch, line, at, options | PCRE2_ANCHORED);
        if (match.Found() && static_cast<std::size_t>(match.Start) == at &&
            !EmptyAtMalformed(line, match))
            return match;
    }
    return first;
}

RegexCompile CompileRegex(CodePageMode mode, std::string_view text1251) {
    if (text1251.empty()) return {nullptr, "Пустое выражение"};
    if (text1251.size() > MaxPatternBytes) return {nullptr, "Выражение слишком длинное"};
    const bool utf8 = mode == CodePageMode::Utf8;
    std::optional<ModeBytes> bytes;
    if (!utf8) bytes = BytesOf(mode);
    Translation translation(text1251, bytes ? &*bytes : nullptr, false);
    const std::optional<std::string> pattern = translation.Run();
    if (!pattern) return {nullptr, translation.Refusal()};
    const std::string scanned = *Translation(text1251, bytes ? &*bytes : nullptr, true).Run();

    std::shared_ptr<RegexPattern> compiled(new RegexPattern());
    compiled->utf8_ = utf8;
    compiled->engines_ = std::make_unique<RegexPattern::Engines>();
    RegexPattern::Engines& engines = *compiled->engines_;

    // PCRE2 first: it names a malformed pattern's fault.
    int code = 0;
    PCRE2_SIZE at = 0;
    const std::uint32_t checkOptions =
        PCRE2_CASELESS | (utf8 ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : 0);
    engines.Check = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern->data()), pattern->size(),
                                  checkOptions, &code, &at, nullptr);
    if (!engines.Check) return {nullptr, CheckRefusal(code)};
    pcre2_jit_compile(engines.Check, PCRE2_JIT_COMPLETE);  // without JIT it interprets

    const unsigned scanFlags = HS_FLAG_CASELESS | HS_FLAG_MULTILINE | HS_FLAG_ALLOWEMPTY |
                               (utf8 ? HS_FLAG_UTF8 | HS_FLAG_UCP : 0);
    std::string scanRefusal;
    engines.Scan = CompileScan(scanned, scanFlags, scanRefusal);
    if (!engines.Scan) return {nullptr, scanRefusal};
    std::size_t databaseBytes = 0;
    std::size_t scratchBytes = 0;
    if (hs_alloc_scratch(engines.Scan, &engines.Prototype) != HS_SUCCESS ||
        hs_database_size(engines.Scan, &databaseBytes) != HS_SUCCESS ||
        hs_scratch_size(engines.Prototype, &scratchBytes) != HS_SUCCESS ||
        databaseBytes + scratchBytes > MaxDatabaseBytes)
        return {nullptr, "Выражение слишком сложное"};
    return {std::move(compiled), {}};
}

}  // namespace sorvel
