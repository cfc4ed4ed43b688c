// The search on a file of the largest size there is, 2^63 - 1 bytes (tmpfs allows one,
// sparse), with its only occurrence in the last 1000 bytes: no offset, length or bound of
// the reads, the pieces or the bar's rows may pass 2^63 on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ScanWays.h"
#include "TempFolder.h"
#include "search/FileSearch.h"
#include "search/FileSearchScan.h"
#include "view/PageRender.h"

namespace sorvel {
namespace {

constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Hit = 9'223'372'036'854'775'000;

// A sparse file of the largest size in a folder of memory; nothing where that cannot be.
class LargestFile {
public:
    LargestFile() {
        char pattern[] = "/dev/shm/sorvel-largest-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        folder_ = pattern;
        path_ = folder_ + "/file";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool made =
            fd >= 0 && ::ftruncate(fd, Largest) == 0 && ::pwrite(fd, "abc", 3, Hit) == 3;
        if (fd >= 0) ::close(fd);
        if (!made) path_.clear();
    }
    ~LargestFile() {
        if (folder_.empty()) return;
        ::unlink((folder_ + "/file").c_str());
        ::rmdir(folder_.c_str());
    }
    LargestFile(const LargestFile&) = delete;
    LargestFile& operator=(const LargestFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

TEST(FileSearchLargestFileTest, FindsTheHitAtTheEndForwardsAndBackwards) {
    const LargestFile file;
    if (file.Path().empty()) GTEST_SKIP() << "no file of 2^63 - 1 bytes can be made here";
    const SearchPattern pattern = SearchPattern::Text("abc", Cp1251CaseTables());
    // The bar's last position with one row per page: its row lies past 2^63 - 1.
    const std::int64_t lastPosition = CalcPageBarRange(Largest, 1).Max;
    EXPECT_GT(SearchStartOffset(lastPosition), Hit) << "forwards from the last row";
    struct Case {
        const char* What;
        SearchDirection Direction;
        std::int64_t From;
        std::int64_t Expected;
        bool EveryWay;  // small ranges only: the test ways cut a range into 1000-byte pieces
    };
    const Case cases[] = {
        {"forwards from the row of the hit", SearchDirection::Forward, Hit / 16 * 16, Hit, true},
        {"forwards from 54 MB before the end", SearchDirection::Forward, Largest - 54'000'000, Hit,
         true},
        {"forwards from just past the hit", SearchDirection::Forward, Hit + 1, -1, true},
        {"forwards from the last byte", SearchDirection::Forward, Largest - 1, -1, true},
        {"backwards from the end", SearchDirection::Backward, Largest, Hit, false},
        {"backwards from the bar's last row", SearchDirection::Backward,
         SearchBackOffset(lastPosition), Hit, false},
        {"backwards from within the hit", SearchDirection::Backward, Hit + 2, Hit, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchInFile(file.Path(), pattern, c.Direction, c.From, {}).Offset, c.Expected)
            << c.What;
        std::vector<ScanSettings> ways = {{.Threads = 1}};
        if (c.EveryWay) ways = test::EveryScanWay();
        for (const ScanSettings& settings : ways) {
            const SearchHit hit = SearchFile(file.Path(), [&](const ByteReader& read,
                                                              std::int64_t size) {
                return SearchInSourceWith(read, size, pattern, c.Direction, c.From, {}, settings);
            });
            EXPECT_EQ(hit.Offset, c.Expected)
                << c.What << " (" << test::ScanWayName(settings) << ")";
        }
    }
}

}  // namespace
}  // namespace sorvel
