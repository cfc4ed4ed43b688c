#pragma once
// A command line read as GNU tools read it (getopt_long's rules, our own messages):
// `--name=value` and `--name value`, a long name shortened to any prefix that names one
// option only (an exact name wins), `-x value`, `-xvalue` and flags run together (`-hV`),
// options and operands in any order, `-` an operand, and after `--` operands only.
// Both programs' option tables go through it, so they cannot drift apart.

#include <span>
#include <string>
#include <string_view>

namespace sorvel {

struct OptionName {
    std::string_view Long;  // with its "--"
    char Short = 0;         // 0: none
    bool TakesValue = false;
    // Taken by its whole name only: a name added later that begins another one (--line
    // beside --lines) leaves the other's abbreviations as they were.
    bool WholeNameOnly = false;
};

// One step of the command line: an option of the table, an operand, or what is wrong.
struct CommandLineItem {
    enum class Kind { Option, Operand, Error };
    Kind What = Kind::Error;
    std::size_t Option = 0;  // the option's row in the table
    std::string_view Value;  // the option's value, or the operand
    std::string Error;       // "unknown option --x", "--lines needs a value", ...
    bool Unknown = false;    // the error names no option at all
};

class CommandLineReader {
public:
    CommandLineReader(std::span<const OptionName> table, int argc, char** argv)
        : table_(table), argc_(argc), argv_(argv) {}
    // The next item in the order typed; false after the last. Stop at the first error: the
    // rest is not read past it.
    bool Next(CommandLineItem& item);

private:
    bool LongOption(std::string_view arg, CommandLineItem& item);
    void ShortOption(CommandLineItem& item);
    // The next argument as an option's value, or the error that it is missing.
    bool TakeValue(std::string_view name, CommandLineItem& item);

    std::span<const OptionName> table_;
    int argc_;
    char** argv_;
    int next_ = 1;
    bool optionsEnded_ = false;
    std::string_view shortRun_;  // what is left of a run of short options such as "-hV"
};

// An option's lines of the usage: its names ("  -n, --lines N"), then its help from
// `helpColumn` (two blanks past a longer head), each further line ('\n') under the first.
std::string OptionUsage(const OptionName& name, std::string_view valueName, std::string_view help,
                        std::size_t helpColumn);

// A program's option table in its usage: each row's `Value` and `Help` beside the names the
// reader takes for it.
template <typename Rows>
std::string OptionTableUsage(const Rows& rows, std::span<const OptionName> names,
                             std::size_t helpColumn) {
    std::string usage;
    for (std::size_t row = 0; row < names.size(); ++row)
        usage += OptionUsage(names[row], rows[row].Value, rows[row].Help, helpColumn);
    return usage;
}

}  // namespace sorvel
