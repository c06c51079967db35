#pragma once

#include <QString>

// What the print job says: a page it cannot print, a printer that cannot hold the
// page, a PDF it does not write, and the spooler's answers, for the window and the
// command line alike. A single CR breaks a line.
namespace job::texts {

inline constexpr char kProgramTitle[] = "Tessolario";

// One of the texts here, which are UTF-8.
inline QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline QString programTitle()
{
    return QString::fromUtf8(kProgramTitle);
}

// Print command: a rows or columns value it cannot print (the text typed follows
// in quotes), and a page the printer did not take. A PDF file that cannot be
// written is said as every file is (data::writeFailure).
inline constexpr char kRowsInvalid[] = "Numero di righe per pagina non valido: ";
inline constexpr char kColumnsInvalid[] = "Numero di colonne per pagina non valido: ";
inline constexpr char kLayoutRange[] = "Indicare un numero non inferiore a 1 e non superiore a 100.";
inline constexpr char kPrinterFailed[] = "Impossibile stampare sulla stampante:";
// A PDF file that could not be made, after "Impossibile scrivere il file:" and its name.
inline constexpr char kPdfNotMade[] = "Il file PDF non è stato creato.";
// Why a PDF is not written over a file, in the same place: the file the data come
// from, or a file of the user's that holds something else.
inline constexpr char kPdfOverDataFile[] = "è il file dei dati";
inline constexpr char kPdfOverOtherFile[] = "esiste e non è un PDF";

// Print command: a page that runs past the printer's printable area. The question
// names the printer, how much of the page it cannot print and, row by row, what is
// lost, then asks whether to print anyway.
// How far the page runs past the printable area, on the sheet: not the width of
// the printer's blank band, which may be wider.
inline constexpr char kFitPrinter[] = "La pagina va oltre l'area stampabile della stampante \"%1\" %2.";
inline constexpr char kFitBottom[] = "di %1 mm in basso";
inline constexpr char kFitRight[] = "di %1 mm a destra";
inline constexpr char kFitTop[] = "di %1 mm in alto";
inline constexpr char kFitLeft[] = "di %1 mm a sinistra";
// The printable area reaches the sheet's edge there: all of it is off the sheet.
inline constexpr char kFitOffSheet[] = "La pagina va oltre il foglio della stampante \"%1\" %2.";
// How much of what runs past the printable area is past the sheet's edge too.
inline constexpr char kFitOffSheetPart[] = "Di questi, %1 sono fuori dal foglio.";
inline constexpr char kFitOffBottom[] = "%1 mm in basso";
inline constexpr char kFitOffRight[] = "%1 mm a destra";
inline constexpr char kFitOffTop[] = "%1 mm in alto";
inline constexpr char kFitOffLeft[] = "%1 mm a sinistra";
inline constexpr char kFitAnd[] = " e ";
inline constexpr char kFitLost[] = "Resterebbero fuori:";
inline constexpr char kFitRow[] = "- riga %1: ";
inline constexpr char kFitLastRow[] = "- ultima riga (%1): ";
inline constexpr char kFitOneLine[] = "una linea di testo";
inline constexpr char kFitLines[] = "%1 linee di testo";
inline constexpr char kFitOneLogo[] = "un logo";
inline constexpr char kFitLogos[] = "i loghi";
inline constexpr char kFitCredit[] = "la dicitura dell'autore";
inline constexpr char kFitCutMarks[] = "i segni di taglio";
inline constexpr char kFitQuestion[] = "Stampare comunque?";
// The same loss said on the command line, where nobody can answer the question.
inline constexpr char kFitSentAnyway[] = "La pagina è stata mandata comunque alla stampante.";
// A page the spooler did not take: after kPrinterFailed and the printer's name.
inline constexpr char kSpoolerReason[] = "Risposta del sistema di stampa: ";
// A spooler that does not answer, before any dialog or after the page was sent:
// which spooler, as the user knows it (never a socket or a port).
inline constexpr char kSpoolerSilent[] = "Il sistema di stampa non risponde (%1).";
inline constexpr char kSpoolerHere[] = "il servizio di stampa di questo computer";
inline constexpr char kSpoolerServer[] = "il server di stampa \"%1\"";
// No spooler at all: the window can only print into a PDF file, and asks first.
inline constexpr char kNoSpooler[] =
    "Non c'è un sistema di stampa (%1): la pagina si può stampare solo su un file PDF.";
inline constexpr char kNoSpoolerQuestion[] = "Stampare la pagina su un file PDF?";
// The whole page went and the answer never came: it may print.
inline constexpr char kMayPrint[] =
    "Il sistema di stampa non risponde (%1) dopo aver ricevuto la pagina per la stampante:";
inline constexpr char kMayPrintEnd[] =
    "La pagina potrebbe essere stampata: controllare la coda prima di stamparla di nuovo.";
// A page the spooler took and then did not print, or holds: the printer's name, then
// kSpoolerReason with what the spooler says of the job and the printer.
inline constexpr char kJobWaiting[] = "La pagina è in attesa sulla stampante:";
inline constexpr char kJobWaitingEnd[] =
    "Uscirà quando la stampante sarà di nuovo in funzione: non occorre stamparla di nuovo.";
// A held job prints only when it is released, or at the time it was held for.
inline constexpr char kJobHeldEnd[] =
    "Sarà stampata solo quando qualcuno la rilascerà dalla coda di stampa (lavoro %1): non occorre stamparla "
    "di nuovo.";
inline constexpr char kJobHeldUntilEnd[] = "Sarà stampata %1: non occorre stamparla di nuovo.";
// A printer the spooler cannot reach: the job waits in the queue.
inline constexpr char kOutOfReach[] = "La pagina è in coda per la stampante:";
inline constexpr char kOutOfReachWhy[] = "Il sistema di stampa non raggiunge la stampante";
inline constexpr char kOutOfReachEnd[] =
    "Sarà stampata quando la stampante sarà raggiungibile (accesa e collegata): non occorre stamparla di nuovo.";
inline constexpr char kJobCompletedWithErrors[] = "il lavoro è terminato con errori";
inline constexpr char kJobStopped[] = "il lavoro è stato fermato";
inline constexpr char kJobCanceled[] = "il lavoro è stato annullato";
inline constexpr char kJobAborted[] = "il lavoro è stato interrotto";
inline constexpr char kJobHeld[] = "il lavoro è trattenuto";
inline constexpr char kPrinterStopped[] = "la stampante è ferma";
// A reason the spooler gives that the table below does not know.
inline constexpr char kUnknownReason[] = "un motivo che il programma non conosce (%1)";

// When a held job prints (job-hold-until), after "Sarà stampata ".
struct Keyword {
    const char* keyword;
    const char* words;
};
inline constexpr Keyword kHeldUntil[] = {
    {"day-time", "di giorno"},
    {"evening", "in serata"},
    {"night", "di notte"},
    {"weekend", "nel fine settimana"},
    {"second-shift", "nel secondo turno"},
    {"third-shift", "nel terzo turno"},
};
// A time of day, in the spooler's universal time.
inline constexpr char kHeldUntilTime[] = "alle %1 (tempo universale)";

// The reasons a printer or a job is as it is (IPP printer-state-reasons and
// job-state-reasons, with those CUPS adds), in the user's words. A printer's
// reason may carry "-report", "-warning" or "-error": the words are the same.
inline constexpr Keyword kReasons[] = {
    // The printer.
    {"other", "un altro motivo"},
    {"paused", "in pausa"},
    {"stopping", "si sta fermando"},
    {"moving-to-paused", "sta andando in pausa"},
    {"shutdown", "spenta"},
    {"offline", "non in linea"},
    {"connecting-to-device", "collegamento alla stampante in corso"},
    {"timed-out", "la stampante non ha risposto in tempo"},
    {"stopped-partly", "ferma in parte"},
    {"media-empty", "carta esaurita"},
    {"media-low", "carta quasi esaurita"},
    {"media-needed", "serve carta"},
    {"media-jam", "carta inceppata"},
    {"toner-empty", "toner esaurito"},
    {"toner-low", "toner quasi esaurito"},
    {"marker-supply-empty", "inchiostro o toner esaurito"},
    {"marker-supply-low", "inchiostro o toner quasi esaurito"},
    {"marker-waste-almost-full", "contenitore di scarto quasi pieno"},
    {"marker-waste-full", "contenitore di scarto pieno"},
    {"developer-empty", "sviluppatore esaurito"},
    {"developer-low", "sviluppatore quasi esaurito"},
    {"cover-open", "coperchio aperto"},
    {"door-open", "sportello aperto"},
    {"interlock-open", "blocco di sicurezza aperto"},
    {"input-tray-missing", "cassetto della carta mancante"},
    {"output-tray-missing", "vassoio di uscita mancante"},
    {"output-area-almost-full", "vassoio di uscita quasi pieno"},
    {"output-area-full", "vassoio di uscita pieno"},
    {"fuser-over-temp", "fusore troppo caldo"},
    {"fuser-under-temp", "fusore non ancora caldo"},
    {"opc-near-eol", "tamburo quasi da sostituire"},
    {"opc-life-over", "tamburo da sostituire"},
    {"spool-area-full", "spazio della coda esaurito"},
    {"interpreter-resource-unavailable", "risorse della stampante esaurite"},
    {"hold-new-jobs", "i nuovi lavori restano trattenuti"},
    {"deactivated", "disattivata"},
    {"cups-missing-filter", "manca un filtro per questa stampante"},
    {"cups-insecure-filter", "un filtro della stampante non è sicuro"},
    {"cups-waiting-for-job-completed", "in attesa che la stampante finisca il lavoro"},
    {"cups-remote-pending", "in attesa sul server di stampa"},
    {"cups-remote-pending-held", "trattenuto sul server di stampa"},
    {"cups-remote-processing", "in stampa sul server di stampa"},
    {"cups-remote-stopped", "fermo sul server di stampa"},
    {"cups-remote-canceled", "annullato sul server di stampa"},
    {"cups-remote-aborted", "interrotto sul server di stampa"},
    {"cups-remote-completed", "terminato sul server di stampa"},
    // The job.
    {"job-hold-until-specified", "trattenuto su richiesta"},
    {"job-canceled-by-user", "annullato dall'utente"},
    {"job-canceled-by-operator", "annullato dall'amministratore"},
    {"job-canceled-at-device", "annullato sulla stampante"},
    {"aborted-by-system", "interrotto dal sistema di stampa"},
    {"job-completed-with-warnings", "terminato con avvisi"},
    {"job-completed-with-errors", "terminato con errori"},
    {"job-data-insufficient", "dati del lavoro incompleti"},
    {"document-access-error", "documento non leggibile"},
    {"document-format-error", "documento non valido"},
    {"unsupported-document-format", "formato del documento non supportato"},
    {"unsupported-compression", "compressione non supportata"},
    {"compression-error", "errore di compressione"},
    {"submission-interrupted", "invio interrotto"},
    {"resources-are-not-ready", "risorse non pronte"},
    {"printer-stopped", "stampante ferma"},
    {"printer-stopped-partly", "stampante ferma in parte"},
    {"service-off-line", "servizio non in linea"},
    {"queued-in-device", "in coda nella stampante"},
    {"job-restartable", "si può ristampare"},
    {"job-stopped", "lavoro fermato"},
    {"job-password-wait", "in attesa di una password"},
    {"cups-held-for-authentication", "in attesa di autenticazione"},
    {"job-interpreting", "in elaborazione"},
    {"job-outgoing", "in uscita verso un'altra stampante"},
    {"job-queued-for-marker", "in coda per la stampa"},
};

// A printer without A4 paper: its name and its own paper, then what would happen.
inline constexpr char kNoA4[] = "La stampante \"%1\" non ha carta A4: la sua carta è %2.";
inline constexpr char kNoA4TrueSize[] =
    "La pagina sarebbe stampata a grandezza naturale su un foglio di un altro formato, e ciò che non vi entra "
    "resterebbe fuori.";
}  // namespace job::texts
