// The program starts no other program: no process, shell or spawn call anywhere in its own
// sources but one: the About box's web links leave through the desktop's opener alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace sorvel {
namespace {

namespace fs = std::filesystem;

// Calls that start a program. Qt's exec() of a dialog or an application runs a loop and
// is no launch; the POSIX exec family is named in full.
const std::regex LaunchCall(
    R"(\bQProcess\b|\bsystem\s*\(|\bpopen\s*\(|\bposix_spawnp?\b|\bfork\s*\(|\bvfork\b|)"
    R"(\b(execl|execlp|execle|execv|execvp|execvpe|execve|execveat|fexecve)\s*\(|\bxdg-open\b)");
// What the opener's lines may name: the desktop's opener, started detached.
const std::regex AllowedOpener(
    R"(QProcess process;|QProcess::nullDevice|process\.startDetached\(\)|"xdg-open"|)"
    R"(#include <QProcess|QProcessEnvironment)");

// The program's own sources, found from this file's place in the tree.
std::vector<fs::path> ProgramSources() {
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    std::vector<fs::path> sources;
    for (const char* folder : {"engine", "ui", "app"}) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                sources.push_back(entry.path());
        }
    }
    return sources;
}

// Every line matching `pattern`, as "path:line: text".
std::vector<std::string> Matches(const std::vector<fs::path>& sources, const std::regex& pattern) {
    std::vector<std::string> found;
    for (const fs::path& source : sources) {
        std::ifstream in(source);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (std::regex_search(line, pattern))
                found.push_back(source.string() + ":" + std::to_string(number) + ": " + line);
    }
    return found;
}

TEST(NoLaunch, TheCheckKnowsALaunchWhenItSeesOne) {
    struct Case {
        const char* Line;
        bool Launch;
    };
    const Case cases[] = {
        {"std::system(\"ls\");", true},
        {"FILE* p = popen(cmd, \"r\");", true},
        {"execvp(argv[0], argv);", true},
        {"posix_spawn(&pid, path, nullptr, nullptr, argv, env);", true},
        {"QProcess::startDetached(program);", true},
        {"if (fork () == 0)", true},
        {"std::filesystem::path(name)", false},
        {"return app.exec();", false},
        {"box.exec();", false},
        {"// the system's reason", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::regex_search(c.Line, LaunchCall), c.Launch) << c.Line;
}

TEST(NoLaunch, SourcesStartNoProgramAndOpenLinksInOnePlace) {
    const std::vector<fs::path> sources = ProgramSources();
    ASSERT_GT(sources.size(), 20u) << "the sources were not found next to the tests";
    // The one launch: the About box's opener, which starts the desktop's xdg-open.
    std::vector<std::string> elsewhere, opener;
    for (const std::string& launch : Matches(sources, LaunchCall))
        (launch.find("ui/about.cpp:") != std::string::npos ? opener : elsewhere).push_back(launch);
    EXPECT_TRUE(elsewhere.empty()) << ::testing::PrintToString(elsewhere);
    // (None while the UI is not built.)
    if (fs::exists(fs::path(__FILE__).parent_path() / "../../ui/about.cpp")) {
        ASSERT_FALSE(opener.empty()) << "the About box opens its links elsewhere";
        for (const std::string& line : opener)
            EXPECT_TRUE(std::regex_search(line, AllowedOpener)) << line;
    }
}

}  // namespace
}  // namespace sorvel
