/*
 * Reads the viewer's arguments into a list of files and a text flag, or answers them at once with
 * a usage, version or error message. One option table feeds both the parser and the usage, through
 * an array of names derived from it. The arguments are handled strictly in order, so the first
 * --help, --version or error ends the reading and whatever follows is not looked at.
 */
#include "ViewerArguments.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "CommandLine.h"

namespace sorvel {
namespace {

struct ViewerOption {
    OptionName Names;
    std::string_view Value;  // the value's name in the usage; empty for a flag
    std::string_view Help;
};

// The rows leave TakesValue false, so "--read=x" is refused by the reader.
constexpr ViewerOption ViewerOptions[] = {
    {{"--help", 'h'}, "", "show this help and exit"},
    {{"--read", 0},
     "",
     "open the first FILE as text read by lines, in\nthe encoding it is found in"},
    {{"--version", 'V'}, "", "show the version and exit"},
};

// Keeps the table's row order: the reader's item.Option indexes this array, and the usage pairs
// names and help by row.
constexpr auto ViewerOptionNames = [] {
    std::array<OptionName, std::size(ViewerOptions)> names{};
    for (std::size_t row = 0; row < names.size(); ++row) names[row] = ViewerOptions[row].Names;
    return names;
}();

std::string Usage() {
    constexpr std::size_t HelpColumn = 20;
    return "Usage: sorvel [OPTION]... [FILE]...\n"
           "Shows the contents of files of any format and any size: a file below\n"
           "64000 bytes whole as text, a larger one as hex or text pages. With several\n"
           "FILEs, Alt+Right and Alt+Left step through them. FILE - is standard input;\n"
           "it and a pipe named as a FILE (/dev/stdin, <(command)) are read into\n"
           "memory as they arrive and followed, up to 4 GiB or a quarter of the RAM,\n"
           "whichever is less.\n\n" +
           OptionTableUsage(ViewerOptions, ViewerOptionNames, HelpColumn);
}

}  // namespace

// Files are appended as they are met, so `files` may already hold some when a status of 0 or 2 is
// returned.
int ReadViewerArguments(int argc, char** argv, std::vector<std::string>& files, bool* asText) {
    CommandLineReader reader(ViewerOptionNames, argc, argv);
    for (CommandLineItem item; reader.Next(item);) {
        if (item.What == CommandLineItem::Kind::Operand) {
            files.emplace_back(item.Value);
        } else if (item.What == CommandLineItem::Kind::Error) {
            std::fprintf(stderr, "sorvel: %s\nTry 'sorvel --help'.\n", item.Error.c_str());
            return 2;
        } else if (ViewerOptionNames[item.Option].Long == "--help") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        } else if (ViewerOptionNames[item.Option].Long == "--read") {
            // With a null `asText` the option is still accepted, but has no effect.
            if (asText) *asText = true;
        } else if (ViewerOptionNames[item.Option].Long == "--version") {
            std::fputs("sorvel " SORVEL_VERSION "\n", stdout);
            return 0;
        }
    }
    // Negative, because 0 already means a finished --help or --version.
    return -1;
}

}  // namespace sorvel
