// The task pages of "Guida": what a user does, step by step, in short Italian. A command to type
// in a terminal stands in a block of its own that never wraps, so that no line breaks inside
// "gestione-cc-dati" or at the hyphens of an option, and what a user copies from it runs as is.

#include "mainwindow/helpwindow.h"

namespace mainwindow
{

// Escapes the command before putting it into the block, so that a file name with & or < shows as
// typed. The result is a finished paragraph: callers close their own before adding it.
QString commandBlock(const QString& command)
{
    // The pre setting also keeps runs of spaces: the two spaces in "c/c  4827" on the accounts
    // page stay two, where ordinary HTML would show one.
    return QStringLiteral("<p style='white-space:pre; margin-left:20px'><tt>%1</tt></p>")
        .arg(command.toHtmlEscaped());
}

namespace
{

// Like the other page functions it fills HelpPage in the order of its fields: anchor, title, body.
// The title is plain text that HelpWindow::refresh escapes, while the body is HTML and goes into
// the guide as it is.
HelpPage writingPage()
{
    // The anchor becomes both the target of the topic link, #movimento, and the name in the page's
    // heading. It is not escaped, so it keeps to plain letters, and it must differ from those of
    // the other pages and from the fixed ones in refresh (tasti, griglie, cartella, strumento,
    // versione).
    return {
        QStringLiteral("movimento"), QStringLiteral("Scrivere un movimento"),
        QStringLiteral(
            "<ol>"
            "<li>Fare clic sulla griglia dei <b>Versamenti</b> (le entrate) o dei "
            "<b>Prelievi</b> (le uscite). L'ultima riga, vuota, accoglie un movimento nuovo.</li>"
            "<li>Nella colonna della data scrivere la data (gg/mm/aaaa), oppure, con il cursore "
            "in quella colonna, fare clic su un giorno del calendario.</li>"
            "<li>Con <b>Tab</b> passare alla causale e poi all'importo, in euro con la virgola "
            "(12,50).</li>"
            "<li>Passando a un'altra riga il movimento è scritto nel file del conto; i totali, "
            "il saldo e le lire si aggiornano subito.</li>"
            "</ol>"
            "<p><b>Esc</b> annulla la riga non ancora scritta; <b>Ctrl+Z</b> riprende l'ultima "
            "modifica scritta. Per eliminare dei movimenti, sceglierli con i selettori a "
            "sinistra e premere <b>Canc</b>.</p>")};
}

// The body is fixed text: the day 13, the description and the 15,49 euros are typed here and not
// read from the code of the button, so a change to what the button writes has to be made in this
// page as well.
HelpPage quickWithdrawalPage()
{
    return {QStringLiteral("azioneaiuto"), QStringLiteral("Azione Aiuto"),
            QStringLiteral(
                "<p>Il pulsante <b>Azione Aiuto</b> scrive nella riga corrente dei <b>Prelievi</b> "
                "il prelievo fisso del mese: la data del 13 del mese in corso, la causale "
                "AZIONE AIUTO e l'importo di 15,49 euro. Vale per i prelievi qualunque griglia "
                "sia scelta.</p>"
                "<ul>"
                "<li>Sull'ultima riga, vuota, aggiunge un prelievo nuovo.</li>"
                "<li>Su un prelievo già scritto ne sostituisce data, causale e importo: prima "
                "portarsi sull'ultima riga.</li>"
                "</ul>"
                "<p>Il prelievo è scritto quando si passa a un'altra riga; <b>Ctrl+Z</b> lo "
                "riprende.</p>")};
}

// The steps depend on their order: the page has the date box and OK! appear only after Stampa
// dal...., so the last item makes sense only after the third.
HelpPage printFromPage()
{
    return {
        QStringLiteral("stampa"), QStringLiteral("Stampare da una data"),
        QStringLiteral(
            "<ol>"
            "<li>Fare clic sulla griglia da stampare, Versamenti o Prelievi.</li>"
            "<li><b>Stampa tutto</b> mostra tutto il registro nell'anteprima, da cui si stampa "
            "o si salva in PDF.</li>"
            "<li><b>Stampa dal....</b> mostra la casella della data (all'inizio dieci giorni "
            "prima di oggi) e il pulsante <b>OK!</b>. Un clic su un giorno del calendario mette "
            "quella data nella casella.</li>"
            "<li><b>OK!</b> mostra nell'anteprima i movimenti da quella data in poi e nasconde "
            "la casella.</li>"
            "</ol>"
            "<p>Dopo <b>Stampa dal....</b> i clic sul calendario vanno nella casella finché non "
            "si fa clic su una griglia; un clic sulla casella ve li riporta.</p>")};
}

// Takes the places because the page names the file that keeps the accounts; refresh passes the
// host path of that file, which a user can open by hand.
HelpPage ownAccountsPage(const HelpPlaces& places)
{
    // The substitution binds to the literal before it and not to the whole sum, so the sample line
    // added by commandBlock is not searched for %1. The path is escaped first, as a folder name
    // may hold an ampersand.
    return {QStringLiteral("conti"), QStringLiteral("I propri conti"),
            QStringLiteral(
                "<p>I primi tre conti mostrati hanno un pulsante ciascuno; con più conti, "
                "<b>Altri conti…</b> apre l'elenco degli altri (frecce e Invio, o un doppio "
                "clic).</p>"
                "<p><b>F6</b>, o un clic destro su un pulsante dei conti, apre <b>Conti…</b>:</p>"
                "<ul>"
                "<li><b>Aggiungi…</b> chiede il numero del conto (da 1 a 5 cifre) e la scritta del "
                "pulsante, e crea il file del conto e i suoi modelli di stampa;</li>"
                "<li><b>Cambia scritta…</b>, <b>Mostra</b> o <b>Nascondi</b>, <b>Su</b> e "
                "<b>Giù</b> cambiano la scritta, la visibilità e l'ordine.</li>"
                "</ul>"
                "<p>Nessun conto viene cancellato: un conto nascosto conserva il suo file, e nel "
                "Riepilogo, con «Tutti i conti», lo comprende «Includi i conti nascosti».</p>"
                "<p>Ogni modifica è scritta subito in <tt>%1</tt>, una riga per conto (file, "
                "mostrato o nascosto, scritta), che si può anche modificare a mano:</p>")
                    .arg(places.accountSetting.toHtmlEscaped()) +
                commandBlock(QStringLiteral("04827.mdb | mostrato | c/c  4827"))};
}

// The first command leaves out --apply and only shows what would be added; the second has it and
// writes. The sentences around them rely on that order.
HelpPage importPage()
{
    // The text is cut where a command comes, with its last paragraph closed, since commandBlock
    // opens a paragraph of its own and HTML paragraphs do not nest.
    return {QStringLiteral("importa"), QStringLiteral("Importare un estratto conto"),
            QStringLiteral(
                "<p>Il file della banca (CSV, XLSX, XLS, HTML, QIF, OFX o CAMT.053) si importa "
                "nel conto in vista con <b>Importa estratto conto…</b> (<b>Ctrl+I</b>, o il menu "
                "del clic destro su griglie e totali), oppure trascinando il file sulla "
                "finestra.</p>"
                "<ol>"
                "<li>La finestra <b>Importa estratto conto</b> mostra ogni movimento con il suo "
                "registro e il suo stato: da aggiungere, già presente o escluso.</li>"
                "<li>I movimenti già presenti (stessa data, causale e importo) sono saltati.</li>"
                "<li><b>Importa</b> fa una copia di sicurezza del conto, poi scrive tutto in una "
                "volta; <b>Annulla</b> non scrive nulla.</li>"
                "<li><b>Ctrl+Z</b> in una griglia, subito dopo, riprende tutta l'importazione.</li>"
                "</ol>"
                "<p>Da un terminale, lo stesso file mostra che cosa aggiungerebbe:</p>") +
                commandBlock(
                    QStringLiteral("gestione-cc-dati import 04827 --ledger auto estratto.csv")) +
                QStringLiteral("<p>e lo scrive, dopo la copia di sicurezza, a programma "
                               "chiuso:</p>") +
                commandBlock(QStringLiteral(
                    "gestione-cc-dati import 04827 --ledger auto estratto.csv --apply"))};
}

// The folder follows places, which refresh fills from ledger::backupFolder, but the numbers of
// copies kept (ten, and one for each of twelve months) are plain text here and have to be changed
// by hand.
HelpPage backupsPage(const HelpPlaces& places)
{
    // COPIA in the second command stands for a name the user takes from the output of the first,
    // which is why the list command comes before it.
    return {QStringLiteral("copie"), QStringLiteral("Copie di sicurezza e ripristino"),
            QStringLiteral(
                "<p>A ogni accesso il programma copia ogni conto in <tt>%1</tt>; una copia uguale "
                "alla più recente non è ripetuta. Restano le dieci copie più recenti e la più "
                "recente di ciascuno degli ultimi dodici mesi.</p>"
                "<p>Per rimettere una copia, chiudere il programma e, da un terminale, elencare "
                "le copie del conto:</p>")
                    .arg(places.backupFolder.toHtmlEscaped()) +
                commandBlock(QStringLiteral("gestione-cc-dati backup list 04827")) +
                QStringLiteral("<p>poi rimettere quella scelta, con il suo nome come lo mostra "
                               "l'elenco:</p>") +
                commandBlock(QStringLiteral("gestione-cc-dati backup restore 04827 COPIA")) +
                QStringLiteral("<p>Prima di rimetterla lo strumento controlla la copia e copia il "
                               "file attuale; con il programma aperto rifiuta.</p>")};
}

HelpPage categoriesPage()
{
    // The sample rule goes through commandBlock although it is a line of a file and not a command:
    // it too is meant to be copied whole, with its four fields between bars.
    return {QStringLiteral("categorie"), QStringLiteral("Categorie e spese detraibili"),
            QStringLiteral(
                "<p>Ogni movimento prende una categoria dalla prima regola che trova il suo "
                "testo nella descrizione, dall'inizio alla fine di una parola (maiuscole, "
                "accenti e spazi a parte): <b>GAS</b> prende «BOLLETTA GAS», non «GASOLIO». "
                "Senza regole proprie valgono quelle predefinite.</p>"
                "<ul>"
                "<li><b>F7</b> apre <b>Categorie…</b>: le regole in ordine, con quanti "
                "movimenti prende ciascuna nell'anno; <b>Aggiungi…</b>, <b>Modifica…</b>, "
                "<b>Rimuovi</b>, <b>Su</b> e <b>Giù</b>; le descrizioni senza categoria, le più "
                "frequenti prima, e <b>Crea regola…</b> da quella scelta.</li>"
                "<li><b>Riepilogo per categoria…</b> (da Categorie o da Riepilogo) mostra "
                "versamenti, prelievi e quota di ogni categoria; Invio su un movimento lo porta "
                "nella finestra.</li>"
                "<li><b>F8</b> apre <b>Spese detraibili</b>: i movimenti dell'anno delle regole "
                "«detraibile», per categoria, da stampare o salvare. Nessuna imposta è "
                "calcolata.</li>"
                "</ul>"
                "<p>Le regole stanno in <tt>categorie.txt</tt> nella cartella dei dati, una per "
                "riga:</p>") +
                commandBlock(QStringLiteral("FARMACIA | prelievi | Salute | detraibile")) +
                QStringLiteral("<p>Da un terminale:</p>") +
                commandBlock(QStringLiteral("gestione-cc-dati categorie tutti --anno 2026"))};
}

// The sample line shows the fields of a plan in their order: account file, ledger, description,
// amount, interval with its day, and first date. It reads as a rent of 650,00 on day 1 of each
// month from 1 January 2026.
HelpPage recurringPage()
{
    return {QStringLiteral("ricorrenti"), QStringLiteral("Movimenti ricorrenti"),
            QStringLiteral(
                "<p>I movimenti che tornano (affitto, stipendio, bollette, rate, l'imposta di "
                "bollo) si scrivono una volta in <b>Ricorrenti…</b> (<b>F9</b>): conto, "
                "registro, descrizione, importo, ogni mese, tre mesi, sei mesi o anno in un "
                "giorno, dalla prima data ed eventualmente fino all'ultima. Un clic destro su una "
                "riga di un registro offre <b>Ripeti…</b>, che parte da quella riga.</p>"
                "<p>All'accesso, e a mezzanotte con la finestra aperta, <b>Movimenti da "
                "registrare</b> elenca quelli dovuti che il registro non ha ancora (lo stesso "
                "importo entro 5 giorni con la descrizione del piano conta come già "
                "registrato):</p>"
                "<ul>"
                "<li><b>Registra</b> scrive quelli spuntati, un passo per conto: Ctrl+Z in una "
                "griglia li riprende;</li>"
                "<li>quelli non spuntati tornano all'avvio seguente; <b>Salta</b> toglie una data "
                "per sempre; <b>Più tardi</b> li ripropone tutti.</li>"
                "</ul>"
                "<p>Riepilogo mostra il saldo previsto alla fine di questo mese e dei dodici "
                "seguenti, tratteggiato. Il piano sta in <tt>ricorrenti.txt</tt>, una riga per "
                "movimento:</p>") +
                commandBlock(QStringLiteral(
                    "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026")) +
                QStringLiteral("<p>Da un terminale:</p>") +
                commandBlock(QStringLiteral("gestione-cc-dati ricorrenti 04827 --previsione"))};
}

} // namespace

// Builds the pages anew at each call, so the paths in them are those of the places just given.
// refresh walks this vector once for the topic list and once for the bodies, so both show the same
// order.
std::vector<HelpPage> helpTaskPages(const HelpPlaces& places)
{
    // The reader sees this order and not that of the functions above, so backups come last. A new
    // page needs its function and an entry here; refresh then gives it a link and a heading.
    return {writingPage(), quickWithdrawalPage(), printFromPage(), ownAccountsPage(places),
            importPage(),  categoriesPage(),      recurringPage(), backupsPage(places)};
}

} // namespace mainwindow
