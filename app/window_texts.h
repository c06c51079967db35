#pragma once

// Every text the window shows, in one place. A single CR breaks a line.
namespace app::texts {

inline constexpr char kProgramTitle[] = "Tessolario";
inline constexpr char kHelpTitlePrefix[] = "Help di ";
inline constexpr char kCopyrightNotice[] = "(c) 2026 Tessolario Lab";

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
    "Titolo:", "Nome:", "Cognome:", "Indirizzo:", "Cap/Città:",
    "Incarico:", "Telefono:", "Cell.", "E-mail:", "Sito:",
};

inline constexpr char kWelcomeThanks[] = "Grazie per aver scelto questo programma!!!";
inline constexpr char kWelcomeFreeware[] = "Versione freeware!";


}  // namespace app::texts
