/*
 * Turns argv into a sequence of items, one per call of Next, and lays out option names and help
 * for a usage text. Next sends an argument to LongOption or ShortOption, and both draw a separate
 * value through TakeValue, which advances the same next_ cursor. A run of short options spans
 * several calls: shortRun_ keeps the unread letters, and Next empties it before it touches argv
 * again. Values are views into argv, while error texts are built as strings.
 */
#include "CommandLine.h"

#include <algorithm>
#include <utility>

namespace sorvel {

bool CommandLineReader::Next(CommandLineItem& item) {
    // A fresh item has What at Error, so a failing path needs to fill in only the text; success
    // must set What itself.
    item = CommandLineItem();
    if (!shortRun_.empty()) {
        ShortOption(item);
        return true;
    }
    if (next_ >= argc_) return false;
    const std::string_view arg = argv_[next_++];
    if (!optionsEnded_ && arg == "--") {
        optionsEnded_ = true;
        // Recurses once at most: optionsEnded_ is now set, so a second "--" comes back as an
        // operand.
        return Next(item);
    }
    if (optionsEnded_ || arg.size() < 2 || arg[0] != '-') {
        item.What = CommandLineItem::Kind::Operand;
        item.Value = arg;
        return true;
    }
    if (arg.starts_with("--")) return LongOption(arg, item);
    shortRun_ = arg.substr(1);
    ShortOption(item);
    return true;
}

bool CommandLineReader::LongOption(std::string_view arg, CommandLineItem& item) {
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    // An exact name first, then a prefix of one name only.
    std::size_t found = table_.size();
    // Each name is added with a blank before it, so a blank found after index 0 means two or more
    // matches. With --find-back and --find-bytes in the table, "--find-b" is ambiguous.
    std::string candidates;
    for (std::size_t row = 0; row < table_.size(); ++row) {
        if (table_[row].Long == name) {
            found = row;
            candidates.clear();
            break;
        }
        if (table_[row].Long.starts_with(name) && !table_[row].WholeNameOnly) {
            if (found == table_.size()) found = row;
            (candidates += ' ') += table_[row].Long;
        }
    }
    if (found == table_.size()) {
        item.Error = "unknown option " + std::string(name);
        item.Unknown = true;
        return true;
    }
    if (candidates.find(' ', 1) != std::string::npos) {
        item.Error = "option " + std::string(name) + " is ambiguous:" + candidates;
        return true;
    }
    const OptionName& option = table_[found];
    if (equals != std::string_view::npos) {
        if (!option.TakesValue) {
            item.Error = std::string(option.Long) + " takes no value";
            return true;
        }
        item.What = CommandLineItem::Kind::Option;
        item.Option = found;
        // "--lines=" gives an empty value here, not a missing one; the caller has to judge it.
        item.Value = arg.substr(equals + 1);
        return true;
    }
    item.Option = found;
    if (option.TakesValue && !TakeValue(option.Long, item)) return true;
    item.What = CommandLineItem::Kind::Option;
    return true;
}

void CommandLineReader::ShortOption(CommandLineItem& item) {
    const char letter = shortRun_.front();
    shortRun_.remove_prefix(1);
    for (std::size_t row = 0; row < table_.size(); ++row) {
        // Rows without a short name hold 0, which no letter from a NUL-terminated argument equals.
        if (table_[row].Short != letter) continue;
        item.Option = row;
        if (table_[row].TakesValue) {
            // "-n5" holds its value; "-n" takes the next argument.
            if (!shortRun_.empty()) {
                // Emptying the run matters: otherwise the next call would read the "5" of "-n5" as
                // an option.
                item.Value = std::exchange(shortRun_, {});
            } else if (!TakeValue(std::string{'-', letter}, item)) {
                return;
            }
        }
        item.What = CommandLineItem::Kind::Option;
        return;
    }
    item.Error = std::string("unknown option -") + letter;
    item.Unknown = true;
    shortRun_ = {};
}

bool CommandLineReader::TakeValue(std::string_view name, CommandLineItem& item) {
    if (next_ >= argc_) {
        item.Error = std::string(name) + " needs a value";
        return false;
    }
    // Taken whatever it looks like: after "-n", even "--text" or "--" becomes the value.
    item.Value = argv_[next_++];
    return true;
}

namespace {

// An option's names for the usage: "  -n, --lines N" or "      --text".
std::string OptionHead(const OptionName& name, std::string_view valueName) {
    std::string head = "  ";
    if (name.Short) {
        ((head += '-') += name.Short) += ", ";
    } else {
        head += "    ";
    }
    head += name.Long;
    if (!valueName.empty()) (head += ' ') += valueName;
    return head;
}

}  // namespace

std::string OptionUsage(const OptionName& name, std::string_view valueName, std::string_view help,
                        std::size_t helpColumn) {
    std::string head = OptionHead(name, valueName);
    // With column 24, a head of 15 characters is padded to 24, and one of 26 grows to 28.
    head.resize(std::max(helpColumn, head.size() + 2), ' ');
    std::string usage;
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
        ((usage += head) += help.substr(0, end)) += '\n';
        head.assign(helpColumn, ' ');
        help.remove_prefix(end + 1);
    }
    ((usage += head) += help) += '\n';
    return usage;
}

}  // namespace sorvel
