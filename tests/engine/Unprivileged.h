#pragma once
// Runs a probe where file permissions bind. Tests run as root in CI, and root reads every
// file; so the probe runs in a forked child that has dropped to user and group nobody, and
// its report comes back through a pipe. A non-root user runs it in place.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace sorvel::test {

inline constexpr uid_t NobodyId = 65534;

// Drops this process to user and group nobody, for good; false when it cannot.
inline bool DropToNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0;
}

// The probe's report, or nothing when the child could not drop its privileges or died.
inline std::optional<std::string> RunUnprivileged(const std::function<std::string()>& probe) {
    if (::geteuid() != 0) return probe();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (!DropToNobody()) ::_exit(100);
        const std::string report = probe();
        std::size_t sent = 0;
        while (sent < report.size()) {
            const ssize_t wrote = ::write(pipeEnds[1], report.data() + sent, report.size() - sent);
            if (wrote <= 0) ::_exit(101);
            sent += static_cast<std::size_t>(wrote);
        }
        ::_exit(0);  // no destructors or test listeners of the parent run twice
    }
    ::close(pipeEnds[1]);
    std::string report;
    char chunk[512];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        report.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

}  // namespace sorvel::test
