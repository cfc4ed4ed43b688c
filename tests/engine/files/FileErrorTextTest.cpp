// A file error's two renderings: the window's Russian one, whatever the locale or LANGUAGE,
// and the English what() that sorvel-dump prints, also under a Russian locale.
#include "files/FileErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/FileAccess.h"
#include "files/FileError.h"

namespace sorvel {
namespace {

// The process's locale taken from the environment (LANG), as Qt and sorvel-dump take it,
// and an environment variable set, both restored afterwards.
class FileErrorText : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "");
    }
    void TearDown() override {
        std::setlocale(LC_ALL, saved_.c_str());
        ::unsetenv("LANGUAGE");
    }

private:
    std::string saved_;
};

const struct {
    int Errno;
    const char* Russian;  // the reason as the window shows it
    const char* English;  // what() ends with it
} Reasons[] = {
    {ENOENT, "нет такого файла или каталога", "No such file or directory"},
    {EACCES, "отказано в доступе", "Permission denied"},
    {EISDIR, "это каталог", "Is a directory"},
    {ELOOP, "слишком много уровней символьных ссылок", "Too many levels of symbolic links"},
    {ENAMETOOLONG, "слишком длинное имя файла", "File name too long"},
    {EIO, "ошибка ввода/вывода", "Input/output error"},
    {EMFILE, "слишком много открытых файлов", "Too many open files"},
};

// Each reason read both ways: glibc's Russian messages when a Russian locale is installed,
// and our own texts, which LANGUAGE=en (glibc's messages then English) leaves as the only way.
TEST_F(FileErrorText, EachReasonIsRussianInTheWindowAndEnglishInWhat) {
    if (SystemRussianReason(ENOENT).empty()) {
        std::printf("no Russian locale installed: our own texts only\n");
    }
    for (const char* language : {"", "en"}) {
        if (*language != '\0') ::setenv("LANGUAGE", language, 1);
        for (const auto& c : Reasons) {
            const FileError error("/data/отчёт.txt", c.Errno);
            EXPECT_EQ(RussianMessage(error),
                      std::string("Не удалось открыть файл «/data/отчёт.txt»: ") + c.Russian)
                << "LANGUAGE=" << language;
            EXPECT_EQ(std::string(error.what()),
                      std::string("Cannot open file \"/data/отчёт.txt\". ") + c.English);
        }
    }
}

TEST_F(FileErrorText, TheActionAndOurOwnRefusalsAreNamed) {
    const struct {
        FileError Error;
        const char* Russian;
    } cases[] = {
        {FileError("/f", EIO, FileAction::Read),
         "Не удалось прочитать файл «/f»: ошибка ввода/вывода"},
        {FileError("/d", EACCES, FileAction::OpenFolder),
         "Не удалось открыть папку «/d»: отказано в доступе"},
        {FileError("/a\\0b", FileFault::NulInName),
         "Не удалось открыть файл «/a\\0b»: имя файла содержит нулевой байт (показан как \\0)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RussianMessage(c.Error).substr(0, std::string(c.Russian).size()), c.Russian);
    }
    // A reason we have no text of may be glibc's Russian one, else it names the code.
    const std::string unknown = RussianReason(FileError("/f", ENOSPC));
    if (SystemRussianReason(ENOSPC).empty()) {
        EXPECT_EQ(unknown, "системная ошибка 28 (No space left on device)");
    } else {
        EXPECT_EQ(unknown, "на устройстве не осталось свободного места");
    }
}

TEST_F(FileErrorText, ADeviceIsNotARegularFile) {
    try {
        const ReadOnlyFile file("/dev/zero");
        ADD_FAILURE() << "opened /dev/zero";
    } catch (const FileError& error) {
        EXPECT_EQ(RussianMessage(error),
                  "Не удалось открыть файл «/dev/zero»: это не обычный файл");
        EXPECT_STREQ(error.what(), "Cannot open file \"/dev/zero\". Not a regular file");
    }
}

}  // namespace
}  // namespace sorvel
