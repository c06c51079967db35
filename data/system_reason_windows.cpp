// The reasons of Windows' own error codes, in Italian whatever the language of
// Windows: those that have an errno value say what the program says for that value
// everywhere, the others are Windows' own.

#include "system_reason.h"

#include "text_lines.h"

#include <cerrno>

#include <windows.h>

namespace data {

using namespace Qt::Literals::StringLiterals;

QString windowsReason(unsigned long error)
{
    struct Same {
        DWORD error;
        int errnoValue;
    };
    static const Same kSame[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},
        {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_INVALID_DRIVE, ENOENT},
        {ERROR_ACCESS_DENIED, EACCES},
        {ERROR_NETWORK_ACCESS_DENIED, EACCES},
        {ERROR_PRIVILEGE_NOT_HELD, EPERM},
        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
        {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
        {ERROR_OUTOFMEMORY, ENOMEM},
        {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_FILE_EXISTS, EEXIST},
        {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_NOT_SAME_DEVICE, EXDEV},
        {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
        {ERROR_DIRECTORY, ENOTDIR},
        {ERROR_INVALID_PARAMETER, EINVAL},
        {ERROR_CRC, EIO},
        {ERROR_WRITE_FAULT, EIO},
        {ERROR_READ_FAULT, EIO},
        {ERROR_GEN_FAILURE, EIO},
        {ERROR_IO_DEVICE, EIO},
        {ERROR_DEV_NOT_EXIST, ENODEV},
        {ERROR_NOT_SUPPORTED, EOPNOTSUPP},
        {ERROR_CALL_NOT_IMPLEMENTED, EOPNOTSUPP},
        {ERROR_INVALID_FUNCTION, EOPNOTSUPP},
    };
    for (const Same& same : kSame) {
        if (same.error == error)
            return systemReason(same.errnoValue);
    }
    struct Reason {
        DWORD error;
        const char* text;
    };
    static const Reason kReasons[] = {
        {ERROR_INVALID_NAME, "Nome del file non valido"},
        {ERROR_BAD_PATHNAME, "Nome del file non valido"},
        {ERROR_NOT_READY, "Il dispositivo non è pronto"},
        {ERROR_BAD_NETPATH, "Percorso di rete non trovato"},
        {ERROR_BAD_NET_NAME, "Percorso di rete non trovato"},
        {ERROR_NETNAME_DELETED, "Il percorso di rete non è più disponibile"},
        {ERROR_DELETE_PENDING, "Il file sta per essere eliminato"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.error == error)
            return QString::fromUtf8(reason.text);
    }
    // Held by another program, which lets nobody else in for the moment.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE ||
        error == ERROR_UNABLE_TO_REMOVE_REPLACED)
        return inUseReason();
    // Windows' own words, in the language of Windows, and the code to look it up by.
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString words = length > 0 ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    LocalFree(text);
    const QString code = u"codice %1"_s.arg(error);
    return words.isEmpty() ? u"Errore di sistema ("_s + code + u')' : words + u" ("_s + code + u')';
}

}  // namespace data
