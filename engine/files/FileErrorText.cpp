/*
 * Builds the Russian sentence for a FileError: the failed action, the path in «», a colon and the
 * reason. A refusal of the program's own has a fixed reason. A system errno is looked up first in
 * glibc's Russian messages, then in the built-in table, and failing both is shown as a number with
 * the English reason. The two locales are made on first use and kept for the life of the process.
 */
#include "files/FileErrorText.h"

#include <errno.h>
#include <locale.h>
#include <string.h>

namespace sorvel {

namespace {

// A Russian locale of UTF-8 messages, made once; none where it is not installed.
locale_t RussianLocale() {
    // The initializer runs once even under concurrent callers, and a failure is remembered too: a
    // Russian locale installed later is not seen until the next start. The locale is not freed, so
    // the handle stays valid for later callers.
    static const locale_t russian = [] {
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_UA.UTF-8", "ru_UA.utf8"}) {
            if (const locale_t made = ::newlocale(LC_ALL_MASK, name, locale_t{})) return made;
        }
        return locale_t{};
    }();
    return russian;
}

// Gives the untranslated texts that SystemRussianReason compares against.
locale_t EnglishLocale() {
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return english;
}

// The first letter in lower case, as the reason follows a colon (А-Я, Ё; ASCII).
std::string LowerFirst(std::string text) {
    if (text.empty()) return text;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 'A' && lead <= 'Z') {
        text[0] = static_cast<char>(lead - 'A' + 'a');
    } else if (lead == 0xD0 && text.size() > 1) {
        // UTF-8 splits these capitals over two lead bytes in lower case: Н (D0 9D) becomes D0 BD,
        // but С (D0 A1) becomes D1 81, so from Р on the lead byte changes as well. Other letters
        // pass unchanged.
        const auto next = static_cast<unsigned char>(text[1]);
        if (next >= 0x90 && next <= 0x9F) {  // А-П
            text[1] = static_cast<char>(next + 0x20);
        } else if (next >= 0xA0 && next <= 0xAF) {  // Р-Я
            text[0] = static_cast<char>(0xD1);
            text[1] = static_cast<char>(next - 0x20);
        } else if (next == 0x81) {  // Ё
            text[0] = static_cast<char>(0xD1);
            text[1] = static_cast<char>(0x91);
        }
    }
    return text;
}

std::string ActionText(FileAction action) {
    switch (action) {
        case FileAction::Read:
            return "Не удалось прочитать файл «";
        case FileAction::OpenFolder:
            return "Не удалось открыть папку «";
        case FileAction::Open:
            break;
    }
    return "Не удалось открыть файл «";
}

}  // namespace

std::string_view OwnRussianReason(int error) {
    switch (error) {
        case ENOENT:
            return "Нет такого файла или каталога";
        case EACCES:
            return "Отказано в доступе";
        case EISDIR:
            return "Это каталог";
        case ENOTDIR:
            return "Это не каталог";
        case ELOOP:
            return "Слишком много уровней символьных ссылок";
        case ENAMETOOLONG:
            return "Слишком длинное имя файла";
        case EIO:
            return "Ошибка ввода/вывода";
        case EMFILE:
            return "Слишком много открытых файлов";
        case ENXIO:
            return "Нет такого устройства или адреса";
        default:
            return {};
    }
}

std::string SystemRussianReason(int error) {
    const locale_t russian = RussianLocale();
    if (russian == locale_t{}) return {};
    // Copied at once, since the second strerror_l call below may overwrite the buffer this one
    // returned.
    std::string text = ::strerror_l(error, russian);
    // gettext follows LANGUAGE before the locale: an untranslated text is no Russian one.
    const locale_t english = EnglishLocale();
    if (english != locale_t{} && text == ::strerror_l(error, english)) return {};
    return text;
}

std::string RussianReason(const FileError& error) {
    switch (error.Fault()) {
        case FileFault::NotRegularFile:
            return "это не обычный файл";
        case FileFault::NulInName:
            return "имя файла содержит нулевой байт (показан как \\0)";
        case FileFault::System:
            break;
    }
    if (std::string system = SystemRussianReason(error.Errno()); !system.empty()) {
        return LowerFirst(std::move(system));
    }
    if (const std::string_view own = OwnRussianReason(error.Errno()); !own.empty()) {
        return LowerFirst(std::string(own));
    }
    // Reached for an errno with no Russian text in either source: the number identifies the error
    // whatever the language.
    return "системная ошибка " + std::to_string(error.Errno()) + " (" + error.Reason() + ")";
}

std::string RussianMessage(const FileError& error) {
    // ActionText ends with the opening «, so the closing » is added here.
    return ActionText(error.Action()) + error.Path() + "»: " + RussianReason(error);
}

}  // namespace sorvel
