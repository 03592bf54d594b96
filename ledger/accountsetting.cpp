/*
 * Turns the list of accounts into a text file, one line each, and back. Reading passes the bytes
 * through a line parser and then checks the list as a whole; writing runs that same whole-list
 * check before it touches the file. Problems are found as plain reasons, without a place; the
 * caller adds the line number or the caption, according to where the list came from. The check of
 * a caption's width is a function installed from outside and shared by the whole process, so a
 * list's verdict can depend on whether it has been installed yet.
 */
#include "ledger/accountsetting.h"

#include "ledger/settingfile.h"
#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"

#include <QHash>

namespace ledger
{

namespace
{

// Built at the first call and handed out by reference, so setCaptionCheck can replace what
// captionFits calls. It is empty until then.
CaptionFits& installedCheck()
{
    static CaptionFits fits;
    return fits;
}

// These two words are part of the file format: parseLine accepts them in any case and
// accountSettingText writes them, so changing one makes files already written unreadable.
const QString kShown = QStringLiteral("mostrato");
const QString kHidden = QStringLiteral("nascosto");

// Covers line breaks and tabs too: a line break inside a name or caption would split its account
// over two lines of the file.
bool hasControl(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// An empty result means no problem. The width is asked last, so the installed check is given only
// captions with some text and no control characters.
QString captionProblem(const QString& caption)
{
    if (caption.trimmed().isEmpty())
        return QStringLiteral("la scritta del pulsante è vuota: scriverne una.");
    if (hasControl(caption))
        return QStringLiteral("la scritta del pulsante contiene caratteri di controllo.");
    if (!captionFits(caption))
        return QStringLiteral("la scritta «%1» non entra nel pulsante, nemmeno con il carattere "
                              "stretto: accorciarla.")
            .arg(caption);
    return {};
}

// The three texts go in with one arg call, so a reason that quotes a caption holding "%1" is not
// filled in a second time. The place is a phrase that follows "ha un errore", such as "alla riga
// 7".
QString settingError(const QString& where, const QString& reason)
{
    return QStringLiteral("Il file dei conti %1 ha un errore %2: %3\n\nCorreggere il file, oppure "
                          "toglierlo: senza di esso il programma usa i conti predefiniti.")
        .arg(platform::hostPath(accountSettingFile()), where, reason);
}

platform::Error lineError(int line, const QString& reason)
{
    return platform::Error{settingError(QStringLiteral("alla riga %1").arg(line), reason),
                           QStringLiteral("account setting line %1").arg(line)};
}

// One line that is no comment: file | mostrato or nascosto | caption.
platform::Result<AccountEntry> parseLine(const QString& text, int line)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 3)
        return lineError(line, QStringLiteral("la riga vuole tre parti separate da «|»: il file "
                                              "del conto, mostrato o nascosto, la scritta del "
                                              "pulsante."));
    AccountEntry entry;
    entry.fileName = parts[0].trimmed();
    const QString shown = parts[1].trimmed();
    // The caption is everything after the second bar, so it may hold bars itself: "12.mdb |
    // mostrato | Casa | Mare" splits in four, and parts 2 and 3 are joined again as "Casa | Mare".
    entry.caption = parts.mid(2).join(QLatin1Char('|')).trimmed();
    if (shown.compare(kShown, Qt::CaseInsensitive) == 0)
        entry.visible = true;
    else if (shown.compare(kHidden, Qt::CaseInsensitive) == 0)
        entry.visible = false;
    else
        return lineError(line,
                         QStringLiteral("«%1» non è né «mostrato» né «nascosto».").arg(shown));
    return entry;
}

} // namespace

QString accountSettingFile()
{
    return QLatin1String(kDataFolder) + QLatin1Char('\\') + QLatin1String(kAccountSettingName);
}

void setCaptionCheck(CaptionFits fits)
{
    installedCheck() = std::move(fits);
}

bool captionFits(const QString& caption)
{
    // With no check installed every caption fits.
    return !installedCheck() || installedCheck()(caption);
}

// An empty result means the name is good. The order matters: the number is converted only once it
// is known to have one to five digits.
QString fileNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("manca il nome del file del conto.");
    // Both separators are refused on every platform, so the name cannot lead out of the data
    // folder once joined to it.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("il nome del file «%1» contiene «/» o «\\»: il file del conto sta "
                              "nella cartella dei dati, scriverne solo il nome (come 12345.mdb).")
            .arg(name);
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("il nome del file «%1» contiene «..»: scrivere solo il nome di un "
                              "file della cartella dei dati (come 12345.mdb).")
            .arg(name);
    if (hasControl(name))
        return QStringLiteral("il nome del file contiene caratteri di controllo.");
    const qsizetype digits = accountNumberDigits(name).size();
    if (digits == 0)
        return QStringLiteral("il nome del file «%1» non comincia con il numero del conto: "
                              "scriverlo con le cifre del numero davanti (come 12345.mdb).")
            .arg(name);
    if (digits > 5)
        return QStringLiteral("il numero all'inizio di «%1» ha più di 5 cifre: un numero di conto "
                              "ne ha al più 5.")
            .arg(name);
    // At most five digits get here, so toInt cannot overflow; what is refused is a run of zeros,
    // as in "000.mdb".
    if (name.left(digits).toInt() == 0)
        return QStringLiteral("il numero del conto all'inizio di «%1» è 0: il numero va da 1 a "
                              "99999.")
            .arg(name);
    if (!name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) || name.size() <= 4)
        return QStringLiteral("il nome del file «%1» non finisce con .mdb.").arg(name);
    return {};
}

// Stops at the first problem. Index -1 stands for the list as a whole, any other is the account at
// fault; for a clash that is the later of the two, while the earlier is put in the reason through
// the name callback.
std::optional<AccountProblem> findAccountProblem(const QVector<AccountEntry>& accounts,
                                                 const AccountName& name)
{
    if (accounts.isEmpty())
        return AccountProblem{-1, QStringLiteral("non c'è alcun conto: elencarne almeno uno.")};
    // The first account each file name (case aside) and each number belongs to: every account
    // is compared with those before it by one lookup, so a long list is checked in linear time.
    QHash<QString, int> fileOwners;
    QHash<double, int> numberOwners;
    for (int i = 0; i < accounts.size(); ++i) {
        const AccountEntry& a = accounts[i];
        if (const QString why = fileNameProblem(a.fileName); !why.isEmpty())
            return AccountProblem{i, why};
        if (const QString why = captionProblem(a.caption); !why.isEmpty())
            return AccountProblem{i, why};
        const double number = a.number();
        // The default i means no clash, as the maps hold only indexes below i. With "12.mdb" at 0
        // and "12.MDB" at 1, the second lookup gives 0, which is less than 1.
        const int sameFile = fileOwners.value(a.fileName.toCaseFolded(), i);
        const int sameNumber = numberOwners.value(number, i);
        // Of two clashes, the one with the earlier account, as a walk of those before would
        // meet it; the file name first where both are with one account.
        if (sameFile < i && sameFile <= sameNumber)
            return AccountProblem{i, QStringLiteral("il file «%1» è già quello %2: due "
                                                    "conti non possono stare in un file.")
                                         .arg(a.fileName, name(sameFile))};
        if (sameNumber < i)
            return AccountProblem{i, QStringLiteral("il numero %1 è già quello %2: i modelli di "
                                                    "stampa prendono il nome dal numero, due "
                                                    "conti non possono averne uno solo.")
                                         .arg(platform::plainNumber(number), name(sameNumber))};
        // Reached only when neither key was taken, so an insert never replaces an earlier owner.
        fileOwners.insert(a.fileName.toCaseFolded(), i);
        numberOwners.insert(number, i);
    }
    if (shownAccounts(accounts).isEmpty())
        return AccountProblem{-1, QStringLiteral("nessun conto è mostrato: mostrarne almeno uno.")};
    return std::nullopt;
}

platform::Result<QVector<AccountEntry>> parseAccountSetting(const QByteArray& text)
{
    QVector<AccountEntry> accounts;
    // Grows in step with accounts, so an index from findAccountProblem leads back to the line to
    // report.
    QVector<int> lines;
    const platform::Status read = forEachSettingLine(
        text,
        [&](int number, const QString& line) -> platform::Status {
            auto entry = parseLine(line, number);
            if (!entry)
                return entry.error();
            accounts.push_back(entry.value());
            lines.push_back(number);
            return {};
        },
        lineError);
    if (!read)
        return read.error();
    const auto problem = findAccountProblem(
        accounts, [&](int j) { return QStringLiteral("del conto della riga %1").arg(lines[j]); });
    if (!problem)
        return accounts;
    // Must come before the lookup below: -1 is no index into lines.
    if (problem->index < 0)
        return platform::Error{settingError(QStringLiteral("nell'insieme"), problem->reason),
                               QStringLiteral("account setting as a whole")};
    return lineError(lines[problem->index], problem->reason);
}

// Does not check the accounts; writeAccountSetting does so before calling it. The caption goes
// last because it is the one part that may hold a bar.
QByteArray accountSettingText(const QVector<AccountEntry>& accounts)
{
    QString text = QStringLiteral(
        "# Conti di Gestione Conto Corrente, nell'ordine dei pulsanti della finestra.\n"
        "# Una riga per conto: file nella cartella dei dati | mostrato o nascosto | scritta del "
        "pulsante.\n"
        "# Il nome del file comincia con il numero del conto. Togliere una riga non cancella il "
        "file del conto.\n");
    for (const AccountEntry& a : accounts)
        text += QStringLiteral("%1 | %2 | %3\n")
                    .arg(a.fileName, a.visible ? kShown : kHidden, a.caption);
    return text.toUtf8();
}

platform::Result<std::optional<QVector<AccountEntry>>> readAccountSetting()
{
    const QString host = platform::hostPath(accountSettingFile());
    auto bytes = readSettingFile(
        host, QStringLiteral("Il file dei conti %1 non si può leggere: dare all'utente il permesso "
                             "di leggerlo, oppure toglierlo per usare i conti predefiniti.")
                  .arg(host));
    if (!bytes)
        return bytes.error();
    // An empty optional is no failure: it tells the caller there is no setting, apart from a file
    // that cannot be read or has an error.
    if (!bytes.value())
        return std::optional<QVector<AccountEntry>>();
    auto parsed = parseAccountSetting(*bytes.value());
    if (!parsed)
        return parsed.error();
    return std::optional<QVector<AccountEntry>>(std::move(parsed.value()));
}

platform::Status writeAccountSetting(const QVector<AccountEntry>& accounts)
{
    // Checked before anything is written, so a refused list leaves the file alone. These accounts
    // have no line numbers, so the earlier one of a clash is named by its caption, which has
    // already passed its own check.
    if (const auto problem = findAccountProblem(
            accounts, [&](int j) { return QStringLiteral("di «%1»").arg(accounts[j].caption); }))
        return platform::Error{
            QStringLiteral("I conti non sono stati salvati: %1").arg(problem->reason),
            QStringLiteral("account list refused")};
    const QString host = platform::hostPath(accountSettingFile());
    return writeSettingFile(
        host, accountSettingText(accounts),
        QStringLiteral("Il file dei conti %1 non si può scrivere: i conti restano come erano.")
            .arg(host));
}

} // namespace ledger
