#pragma once
// The viewer's command line, read before any window exists, so that --help and --version
// work with no display. Its texts are English, as GNU tools' are; the window's are Russian.

#include <string>
#include <vector>

namespace sorvel {

// The files to show, in order, in `files` and -1; or the exit status (0 after --help or
// --version, 2 for a command line that cannot be followed, told on standard error).
// `asText`, when given, tells whether --read asks for the line view.
int ReadViewerArguments(int argc, char** argv, std::vector<std::string>& files,
                        bool* asText = nullptr);

}  // namespace sorvel
