#pragma once

#include "job_texts.h"
#include "program_info.h"

#include <QString>

// The texts of the window: captions, hints and its messages. A single CR breaks a
// line. What the print job says (the print command's messages) comes from
// job_texts.h and is read here as the window's own; the data files' messages, which
// name the file and the system's reason, come from data/ (text_lines.cpp and what
// uses it); the command line's own words stand in command_line/.
namespace app::texts {

using namespace job::texts;

inline constexpr char kHelpTitlePrefix[] = "Help di ";
inline constexpr const char* kCopyrightNotice = program_info::kCopyrightNotice;

inline constexpr char kFrameDati[] = "Dati personali:";
inline constexpr char kFrameDatiHint[] = "Area dati personali (dati non obbligatori)";
inline constexpr char kCarica[] = "&Carica";
inline constexpr char kCaricaHint[] = "Carica i dati personali già salvati su file.";
inline constexpr char kSalva[] = "Sa&lva";
inline constexpr char kSalvaHint[] = "Salva i dati personali su file.";
inline constexpr char kHelp[] = "&?";
inline constexpr char kHelpHint[] = "Help, Istruzioni";

inline constexpr char kFramePagina[] = "Pagina:";
inline constexpr char kFramePaginaHint[] = "Area tipologia di stampa";
inline constexpr char kFormato[] = "Formato della pagina:";
inline constexpr char kA4[] = "A4";
inline constexpr char kA4Hint[] = "Formato pagina: campo fisso in A4";
inline constexpr char kRighe[] = "Righe per pagina:";
inline constexpr char kRigheHint[] = "Numero di righe stampate per pagina (ripetizione biglietto)";
inline constexpr char kColonne[] = "Colonne per pagina:";
inline constexpr char kColonneHint[] = "Numero di colonne stampate per pagina (ripetizione biglietto)";

inline constexpr char kLogoCGHint[] = "Logo del mio sito: www.example.org";
inline constexpr char kCopyrightHint[] = "Versione del pacchetto";
inline constexpr char kLogoCNHint[] = "Logo dei miei pacchetti inerenti il camper";
inline constexpr char kStampa[] = "&Stampa";
inline constexpr char kStampaHint[] = "Stampa i biglietti (colonne per righe per pagina)";
inline constexpr char kEsci[] = "&Esci";
inline constexpr char kEsciHint[] = "Fine, uscita dal programma";

// Hints of txtCampo(0) to txtCampo(10).
inline constexpr const char* kFieldHints[] = {
    "Indicare, se preferito, Dott., Rag, ecc.",
    "Indicare il nome (od i nomi: p.e.: Mario e Maria...)",
    "Indicare il cognome",
    "Indicare l'eventuale incarico (Presidente circolo...)",
    "Indicare l'indirizzo: Via e numero civico",
    "Indicare il CAP",
    "Indicare la Città (e la provincia, se necessario)",
    "Indicare il numero di telefono fisso",
    "Indicare il numero di cellulare",
    "Indicare l'indirizzo e-mail (o più d'uno, separati da ;)",
    "Indicare l'eventuale sito personale (p.e.: www.example.com)",
};

// Captions of lblDesc(0) to lblDesc(9).
inline constexpr const char* kLabelCaptions[] = {
    "Titolo:", "Nome:", "Cognome:", "Indirizzo:", "Cap/Città:", "Incarico:", "Telefono:", "Cell.", "E-mail:", "Sito:",
};

inline constexpr char kWelcomeThanks[] = "Grazie per aver scelto questo programma!!!";
inline constexpr char kWelcomeFreeware[] = "Versione freeware!";

// Load and save.
inline constexpr char kFileFilter[] = "File parametri (*.tsl)";  // Qt reads the mask in the parentheses
inline constexpr char kAllFilesFilter[] = "Tutti i file (*)";    // Carica's second: a file saved without ".tsl"
inline constexpr char kOverwriteBefore[] = "Il file:";
inline constexpr char kOverwriteAfter[] = "esiste già: sovrascrivo?";
inline constexpr char kConfirmBefore[] = "Il file ";
inline constexpr char kConfirmSaved[] = " è stato salvato!";
inline constexpr char kConfirmLoaded[] = " è stato caricato!";
// A file chosen for Carica that holds bytes no text has: after kOverwriteBefore and the path.
inline constexpr char kNotADataFile[] =
    "non sembra un file di dati personali: contiene caratteri che un testo non ha.\r"
    "Caricandolo, prenderebbe il posto dei dati attuali.";
inline constexpr char kLoadAnyway[] = "Caricarlo comunque?";
// A data file given to the program (a double click) when the default data file holds
// other data: the file's path between the two.
inline constexpr char kLoadGivenBefore[] = "Caricare i dati di ";
inline constexpr char kLoadGivenAfter[] = " al posto di quelli attuali?";

// Field input rules: what the postcode and telephone fields take from the keyboard.
inline constexpr char kAcceptedPhoneKeys[] = "+0123456789";
inline constexpr char kA4Fixed[] = "Il dato è fisso: solo formato A4";

// Help and exit. The help box opens with the welcome and the release line, then these.
inline constexpr char kHelpWelcome[] = "Benvenuto nel programma di stampa dei ";
inline constexpr const char* kHelpLines[] = {
    "",
    "BREVI ISTRUZIONI:",
    "Immettere i dati personali, salvarli per riaverli al prossimo riavvio del programma.",
    "E' possibile salvare e caricare versioni con dati personali diversi (Carica e Salva).",
    "Indicare anche il numero delle righe e colonne che si desidera per ogni pagina in",
    "formato A4: da 1 a 12 biglietti per pagina (da 1 colonna/1 riga a 2 colonne/6 righe).",
    "Portando il cursore su ogni campo, appare una brevissima descrizione del dato.",
    "Nessun campo è obbligatorio! Quelli non inseriti non vengono presi in considerazione",
    "e non sono lasciate righe bianche nella stampa.",
    "E-mail e indirizzo http: sono stampati comunque in minuscolo.",
    "Campi telef. fisso e cell.: ammesso carattere '+' solo a inizio campo con campo vuoto.",
    "",
    "Per suggerimenti e segnalazioni scrivete all'autore: autore@example.org",
    "Aggiornamenti e altri programmi sul sito dell'autore: www.example.org",
};
inline constexpr char kExitQuestion[] = "Vuoi uscire dal programma?";

// "Rel. 1.0.0": the release of the version record, no spaces around the numbers.
inline QString releaseText()
{
    return QStringLiteral("Rel. %1.%2.%3")
        .arg(program_info::kMajor)
        .arg(program_info::kMinor)
        .arg(program_info::kRevision);
}

// The file asked for when the offer of a PDF file is taken where the print dialog
// has no PDF file of its own.
inline constexpr char kPdfFileFilter[] = "File PDF (*.pdf)";

}  // namespace app::texts
