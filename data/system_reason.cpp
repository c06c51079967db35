/*
 * Turns an errno value into an Italian phrase by scanning a fixed table, and falls back to the
 * system's wording for a value not listed. The std::error_code overload feeds the same table, but
 * only when the code's number is an errno.
 */
#include "system_reason.h"

#include <cerrno>

namespace data {

QString systemReason(int error)
{
    // The reasons that reading, replacing and copying a file can meet.
    struct Reason {
        int error;
        const char* text;
    };
    // Entries under #ifdef exist only where the platform defines that errno; elsewhere such a
    // failure takes the fallback.
    static const Reason kReasons[] = {
        {EACCES, "Permesso negato"},
        {EPERM, "Operazione non permessa"},
        {ENOENT, "File o cartella non trovati"},
        {ENOTDIR, "Una parte del percorso non è una cartella"},
        {EISDIR, "È una cartella"},
        {EEXIST, "Il file esiste già"},
        {ENAMETOOLONG, "Nome del file troppo lungo"},
        {ELOOP, "Troppi collegamenti simbolici nel percorso"},
        {ENOSPC, "Spazio esaurito sul dispositivo"},
        {EFBIG, "File troppo grande"},
        {EROFS, "File system in sola lettura"},
        {EIO, "Errore di input/output"},
        {EMFILE, "Troppi file aperti"},
        {ENFILE, "Troppi file aperti nel sistema"},
        {ENOMEM, "Memoria esaurita"},
        {EBUSY, "Dispositivo o risorsa occupati"},
        {EXDEV, "I due file sono su dispositivi diversi"},
        {EINVAL, "Argomento non valido"},
        {ENXIO, "Dispositivo o indirizzo inesistente"},
        {ENODEV, "Dispositivo inesistente"},
#ifdef EDQUOT
        {EDQUOT, "Quota del disco superata"},
#endif
#ifdef ETXTBSY
        {ETXTBSY, "File in uso"},
#endif
#ifdef ENOSYS
        {ENOSYS, "Funzione non implementata"},
#endif
#ifdef EOPNOTSUPP
        {EOPNOTSUPP, "Operazione non supportata"},
#endif
    };
    // The first match wins, so a second entry with the same value would never be reached.
    for (const Reason& reason : kReasons) {
        if (reason.error == error)
            return QString::fromUtf8(reason.text);
    }
    return qt_error_string(error);  // the system's own words, with its number
}

QString systemReason(const std::error_code& error)
{
    // The category decides what the number means: on Windows a system-category 5 is access denied,
    // while errno 5 is EIO and would read as "Errore di input/output".
    if (error.category() == std::generic_category())
        return systemReason(error.value());
    return QString::fromStdString(error.message());
}

}  // namespace data
