#include "datatool/datatool.h"

#include "ledger/accountbackups.h"
#include "ledger/accountsetting.h"
#include "ledger/accounttable.h"
#include "ledger/importtext.h"
#include "ledger/ledgerexport.h"
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "ledger/startupcheck.h"
#include "ledger/statementimport.h"
#include "platform/core/datafolderlock.h"
#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"
#include "platform/data/databasebackup.h"
#include "version.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <map>
#include <memory>
#include <optional>

namespace datatool
{

namespace
{

const char* const kVersion = "gestione-cc-dati (Gestione Conto Corrente) " GESTIONE_CC_VERSION "\n";

const char* const kUsage =
    "Uso: gestione-cc-dati COMANDO [OPZIONI]\n"
    "\n"
    "Copie di sicurezza, esportazione e importazione dei movimenti dei conti.\n"
    "\n"
    "Comandi:\n"
    "  export CONTO [--ledger versamenti|prelievi|both] [--from DATA] [--to DATA]\n"
    "         [--format csv|qif] [--iso] [--separator C] [--output FILE]\n"
    "      scrive i movimenti in CSV (separatore ';', virgola decimale, date gg/mm/aaaa;\n"
    "      con --iso date aaaa-mm-gg, punto decimale e separatore ',') o in QIF;\n"
    "      senza --output sullo standard output\n"
    "  import CONTO --ledger versamenti|prelievi|auto FILE [--format csv|qif|ofx]\n"
    "         [--separator C] [--date gg/mm/aaaa|mm/gg/aaaa|aaaa-mm-gg] [--decimal ,|.]\n"
    "         [--apply]\n"
    "      legge un file CSV, QIF o OFX/QFX della banca; senza --apply mostra soltanto che\n"
    "      cosa aggiungerebbe; i movimenti già presenti (stessa data, descrizione e importo)\n"
    "      sono saltati; con --apply li scrive tutti insieme dopo una copia di sicurezza;\n"
    "      con --ledger auto gli importi negativi vanno nei prelievi; per un file OFX\n"
    "      --ledger è facoltativo (auto: gli accrediti nei versamenti, gli addebiti nei\n"
    "      prelievi) e il numero del conto nel file deve finire con quello del CONTO\n"
    "  conti\n"
    "      elenca i conti (del file dei conti della cartella dei dati, o i predefiniti)\n"
    "  check\n"
    "      controlla la cartella dei dati e l'integrità di ogni file dei conti\n"
    "  backup list [CONTO]\n"
    "      elenca le copie di sicurezza con data, dimensione e numero di movimenti\n"
    "  backup restore CONTO COPIA [--force]\n"
    "      rimette al suo posto la copia indicata, dopo una copia del file attuale;\n"
    "      rifiuta mentre il programma è aperto su questa cartella dei dati, e una copia\n"
    "      che il programma non potrebbe mostrare; una copia di un altro conto soltanto\n"
    "      con --force\n"
    "\n"
    "CONTO è il nome del file del conto senza estensione (04827, 51736, 99Vedoza o un\n"
    "conto di gestione-cc-dati conti) o il suo numero (4827). DATA è gg/mm/aaaa oppure\n"
    "aaaa-mm-gg.\n"
    "\n"
    "Opzioni generali:\n"
    "  --help     mostra questo aiuto\n"
    "  --version  mostra la versione\n";

const QString kDataFolder = QString::fromLatin1(ledger::kDataFolder);

class Io
{
public:
    Io(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}
    void print(const QString& text) { out_.write(text.toUtf8()); }
    void line(const QString& text) { print(text + QLatin1Char('\n')); }
    int fail(const QString& message, const QString& detail = QString())
    {
        err_.write((QStringLiteral("Errore: ") + message + QLatin1Char('\n')).toUtf8());
        if (!detail.isEmpty())
            err_.write((QStringLiteral("(") + detail + QStringLiteral(")\n")).toUtf8());
        return 1;
    }
    int usage(const QString& message)
    {
        err_.write((message + QStringLiteral("\nPer l'aiuto: gestione-cc-dati --help\n")).toUtf8());
        return 2;
    }
    QIODevice& out() { return out_; }

private:
    QIODevice& out_;
    QIODevice& err_;
};

// A command's words and its options; an option takes its value after a blank or an '='.
struct Parsed {
    QStringList words;
    std::map<QString, QString> values;
    QStringList flags;
    QString problem;

    bool has(const char* flag) const { return flags.contains(QLatin1String(flag)); }
    std::optional<QString> value(const char* name) const
    {
        const auto it = values.find(QLatin1String(name));
        return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
};

Parsed parse(const QStringList& args, const QStringList& withValue, const QStringList& flags)
{
    Parsed p;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--")) || a == QLatin1String("--")) {
            p.words << a;
            continue;
        }
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? a : a.left(eq);
        if (withValue.contains(name)) {
            if (eq >= 0) {
                p.values[name] = a.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                p.values[name] = args[++i];
            } else {
                p.problem = QStringLiteral("Manca il valore dell'opzione %1.").arg(name);
                return p;
            }
        } else if (flags.contains(name) && eq < 0) {
            p.flags << name;
        } else {
            p.problem = QStringLiteral("Opzione sconosciuta: %1").arg(a);
            return p;
        }
    }
    return p;
}

std::optional<QString> accountFile(const QString& account)
{
    for (const ledger::AccountEntry& a : ledger::accounts()) {
        const QString file = a.databaseFile();
        const QString base = file.mid(15).chopped(4);
        if (base.compare(account, Qt::CaseInsensitive) == 0 ||
            ledger::accountCaption(ledger::accountNumber(file)) ==
                QStringLiteral("c/c  ") + account)
            return file;
    }
    return std::nullopt;
}

QString unknownAccount(const QString& account)
{
    QStringList names;
    for (const ledger::AccountEntry& a : ledger::accounts())
        names << a.fileName.chopped(4);
    const QString last = names.takeLast();
    return QStringLiteral("Conto «%1» sconosciuto: usare %2.")
        .arg(account, names.isEmpty()
                          ? last
                          : names.join(QStringLiteral(", ")) + QStringLiteral(" o ") + last);
}

int accountsCommand(const QStringList& args, Io& io)
{
    if (!args.isEmpty())
        return io.usage(QStringLiteral("conti non vuole argomenti."));
    const auto setting = ledger::readAccountSetting();
    io.line(setting.value() ? QStringLiteral("Conti del file %1:")
                                  .arg(platform::hostPath(ledger::accountSettingFile()))
                            : QStringLiteral("Conti predefiniti (non c'è il file %1):")
                                  .arg(platform::hostPath(ledger::accountSettingFile())));
    io.line(QStringLiteral("%1 %2 %3 %4")
                .arg(QStringLiteral("Numero"), 7)
                .arg(QStringLiteral("File"), -20)
                .arg(QStringLiteral("Mostrato"), -9)
                .arg(QStringLiteral("Pulsante")));
    for (const ledger::AccountEntry& a : ledger::accounts())
        io.line(QStringLiteral("%1 %2 %3 %4")
                    .arg(platform::plainNumber(a.number()), 7)
                    .arg(a.fileName, -20)
                    .arg(a.visible ? QStringLiteral("sì") : QStringLiteral("no"), -9)
                    .arg(a.caption));
    return 0;
}

std::optional<char> singleChar(const std::optional<QString>& text, QString* problem,
                               const char* option)
{
    if (!text)
        return std::nullopt;
    QString t = *text;
    if (t == QLatin1String("\\t") || t == QLatin1String("tab"))
        t = QStringLiteral("\t");
    if (t.size() != 1 || t[0].unicode() > 0x7f || t[0] == QLatin1Char('"') ||
        t[0] == QLatin1Char('\n')) {
        *problem =
            QStringLiteral("L'opzione %1 vuole un solo carattere.").arg(QLatin1String(option));
        return std::nullopt;
    }
    return char(t[0].unicode());
}

std::optional<QDate> dateOption(const std::optional<QString>& text, QString* problem)
{
    if (!text)
        return std::nullopt;
    QString why;
    const auto iso = ledger::readDate(text->toUtf8(), ledger::DateForm::Auto, &why);
    if (!iso || iso->isEmpty()) {
        *problem =
            QStringLiteral("Data non valida: %1 (usare gg/mm/aaaa o aaaa-mm-gg).").arg(*text);
        return std::nullopt;
    }
    return QDate::fromString(QString::fromLatin1(*iso), Qt::ISODate);
}

int exportCommand(const QStringList& args, Io& io)
{
    const Parsed p = parse(args,
                           {QStringLiteral("--ledger"), QStringLiteral("--from"),
                            QStringLiteral("--to"), QStringLiteral("--format"),
                            QStringLiteral("--separator"), QStringLiteral("--output")},
                           {QStringLiteral("--iso")});
    if (!p.problem.isEmpty())
        return io.usage(p.problem);
    if (p.words.size() != 1)
        return io.usage(QStringLiteral("export vuole un conto: gestione-cc-dati export CONTO"));
    const auto file = accountFile(p.words[0]);
    if (!file)
        return io.fail(unknownAccount(p.words[0]));

    ledger::LedgerExport request;
    const QString ledgerName = p.value("--ledger").value_or(QStringLiteral("both"));
    const ledger::LedgerExport::Table deposits{QString::fromLatin1(ledger::kDepositsTable),
                                               QStringLiteral("versamenti"), false};
    const ledger::LedgerExport::Table withdrawals{QString::fromLatin1(ledger::kWithdrawalsTable),
                                                  QStringLiteral("prelievi"), true};
    if (ledgerName == QLatin1String("versamenti"))
        request.tables = {deposits};
    else if (ledgerName == QLatin1String("prelievi"))
        request.tables = {withdrawals};
    else if (ledgerName == QLatin1String("both"))
        request.tables = {deposits, withdrawals};
    else
        return io.usage(QStringLiteral("--ledger vuole versamenti, prelievi o both."));
    const QString format = p.value("--format").value_or(QStringLiteral("csv"));
    if (format == QLatin1String("qif"))
        request.format = ledger::LedgerExport::Format::Qif;
    else if (format != QLatin1String("csv"))
        return io.usage(QStringLiteral("--format vuole csv o qif."));
    request.iso = p.has("--iso");
    QString problem;
    request.separator = singleChar(p.value("--separator"), &problem, "--separator");
    request.from = dateOption(p.value("--from"), &problem);
    request.to = dateOption(p.value("--to"), &problem);
    if (!problem.isEmpty())
        return io.usage(problem);

    const auto output = p.value("--output");
    auto exported =
        output ? ledger::exportLedgerToFile(*file, request, QFileInfo(*output).absoluteFilePath())
               : ledger::exportLedger(*file, request, io.out());
    if (!exported)
        return io.fail(exported.error().userMessage, exported.error().detail);
    if (output)
        io.line(
            QStringLiteral("Esportati %1 movimenti in %2").arg(exported.value().rows).arg(*output));
    return 0;
}

QString rowText(const ledger::ImportRow& row)
{
    const QString ledgerName = row.ledger == ledger::Ledger::Deposits ? QStringLiteral("versamenti")
                                                                      : QStringLiteral("prelievi");
    QString date = QString::fromLatin1(row.isoDate);
    if (!date.isEmpty())
        date = QDate::fromString(date, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
    QString amount;
    if (row.cents)
        amount =
            QLocale(QLocale::Italian, QLocale::Italy).toString(double(*row.cents) / 100.0, 'f', 2);
    return QStringLiteral("riga %1: %2 %3 «%4» %5")
        .arg(row.line)
        .arg(ledgerName, date.isEmpty() ? QStringLiteral("(senza data)") : date,
             QString::fromUtf8(row.description),
             amount.isEmpty() ? QStringLiteral("(senza importo)") : amount);
}

// The import format a file's name suggests: .qif, .ofx and .qfx (Quicken's OFX), else CSV.
QString formatOfName(const QString& file)
{
    if (file.endsWith(QLatin1String(".qif"), Qt::CaseInsensitive))
        return QStringLiteral("qif");
    if (file.endsWith(QLatin1String(".ofx"), Qt::CaseInsensitive) ||
        file.endsWith(QLatin1String(".qfx"), Qt::CaseInsensitive))
        return QStringLiteral("ofx");
    return QStringLiteral("csv");
}

int importCommand(const QStringList& args, Io& io, const QDateTime& now)
{
    const Parsed p = parse(args,
                           {QStringLiteral("--ledger"), QStringLiteral("--format"),
                            QStringLiteral("--separator"), QStringLiteral("--date"),
                            QStringLiteral("--decimal")},
                           {QStringLiteral("--apply")});
    if (!p.problem.isEmpty())
        return io.usage(p.problem);
    if (p.words.size() != 2)
        return io.usage(QStringLiteral("import vuole un conto e un file: gestione-cc-dati import "
                                       "CONTO --ledger versamenti|prelievi|auto FILE"));
    const auto file = accountFile(p.words[0]);
    if (!file)
        return io.fail(unknownAccount(p.words[0]));
    ledger::StatementImport options;
    const QString source = p.words[1];
    const QString format = p.value("--format").value_or(formatOfName(source));
    if (format == QLatin1String("qif"))
        options.format = ledger::StatementReader::Format::Qif;
    else if (format == QLatin1String("ofx"))
        options.format = ledger::StatementReader::Format::Ofx;
    else if (format != QLatin1String("csv"))
        return io.usage(QStringLiteral("--format vuole csv, qif o ofx."));
    // An OFX statement tells credits from debits itself.
    const auto ledgerName = options.format == ledger::StatementReader::Format::Ofx
                                ? p.value("--ledger").value_or(QStringLiteral("auto"))
                                : p.value("--ledger");
    if (!ledgerName)
        return io.usage(QStringLiteral("import vuole --ledger versamenti, prelievi o auto."));
    if (*ledgerName == QLatin1String("versamenti"))
        options.target = ledger::StatementImport::Target::Deposits;
    else if (*ledgerName == QLatin1String("prelievi"))
        options.target = ledger::StatementImport::Target::Withdrawals;
    else if (*ledgerName == QLatin1String("auto"))
        options.target = ledger::StatementImport::Target::Auto;
    else
        return io.usage(QStringLiteral("--ledger vuole versamenti, prelievi o auto."));
    QString problem;
    options.separator = singleChar(p.value("--separator"), &problem, "--separator");
    options.decimalMark = singleChar(p.value("--decimal"), &problem, "--decimal");
    if (options.decimalMark && *options.decimalMark != ',' && *options.decimalMark != '.')
        problem = QStringLiteral("--decimal vuole , oppure .");
    if (const auto form = p.value("--date")) {
        if (*form == QLatin1String("gg/mm/aaaa") || *form == QLatin1String("dd/mm/yyyy"))
            options.dateForm = ledger::DateForm::DayMonthYear;
        else if (*form == QLatin1String("mm/gg/aaaa") || *form == QLatin1String("mm/dd/yyyy"))
            options.dateForm = ledger::DateForm::MonthDayYear;
        else if (*form == QLatin1String("aaaa-mm-gg") || *form == QLatin1String("yyyy-mm-dd"))
            options.dateForm = ledger::DateForm::YearMonthDay;
        else
            problem = QStringLiteral("--date vuole gg/mm/aaaa, mm/gg/aaaa o aaaa-mm-gg.");
    }
    if (!problem.isEmpty())
        return io.usage(problem);
    options.apply = p.has("--apply");
    // Held for the whole import, as the window holds it: a window started meanwhile finds the
    // folder taken, and one already running refuses the import.
    std::unique_ptr<platform::DataFolderLock> lock;
    if (options.apply) {
        auto taken = platform::DataFolderLock::acquire(kDataFolder);
        if (!taken && platform::DataFolderLock::isHeld(kDataFolder))
            return io.fail(QStringLiteral("Gestione Conto Corrente è aperto su questa cartella "
                                          "dei dati: chiuderlo prima di importare."),
                           taken.error().detail);
        if (!taken)
            return io.fail(taken.error().userMessage, taken.error().detail);
        lock = std::move(taken.value());
    }

    auto report = ledger::importStatement(
        *file, QFileInfo(source).absoluteFilePath(), options, now,
        options.apply ? ledger::ShownRow{} : ledger::ShownRow([&](const ledger::ImportRow& row) {
            io.line(QStringLiteral("da aggiungere, ") + rowText(row));
        }));
    if (!report)
        return io.fail(report.error().userMessage, report.error().detail);
    const ledger::StatementReport& r = report.value();
    if (r.errorCount > 0) {
        for (const ledger::LineError& e : r.errors)
            io.fail(QStringLiteral("%1, riga %2: %3").arg(source).arg(e.line).arg(e.reason));
        if (r.errorCount > r.errors.size())
            io.fail(QStringLiteral("… e altre %1 righe non leggibili.")
                        .arg(r.errorCount - r.errors.size()));
        return io.fail(
            QStringLiteral("%1 righe non leggibili: non è stato scritto nulla.").arg(r.errorCount));
    }
    QString summary = r.written
                          ? QStringLiteral("Aggiunti %1 movimenti, saltati %2 già presenti.")
                          : QStringLiteral("Da aggiungere %1 movimenti, da saltare %2 già presenti "
                                           "(nulla è stato scritto: usare --apply).");
    summary = summary.arg(r.counts.added).arg(r.counts.duplicates);
    if (r.otherLedger > 0)
        summary += QStringLiteral(" Ignorati %1 movimenti dell'altro registro.").arg(r.otherLedger);
    io.line(summary);
    return 0;
}

int checkCommand(const QStringList& args, Io& io)
{
    if (!args.isEmpty())
        return io.usage(QStringLiteral("check non vuole argomenti."));
    int failures = 0;
    if (const auto ready = ledger::checkStartup(); !ready) {
        io.line(ready.error().userMessage);
        io.line(QString());
        ++failures;
    } else {
        io.line(QStringLiteral("Controllo di avvio: tutto a posto."));
    }
    io.line(QStringLiteral("%1 %2 %3 %4")
                .arg(QStringLiteral("File"), -30)
                .arg(QStringLiteral("Integrità"), -12)
                .arg(QStringLiteral("Versamenti"), 12)
                .arg(QStringLiteral("Prelievi"), 12));
    for (const ledger::AccountEntry& account : ledger::accounts()) {
        const QString file = account.databaseFile();
        const QString host = platform::hostPath(file);
        QString state = QStringLiteral("ok");
        QString deposits = QStringLiteral("-"), withdrawals = QStringLiteral("-");
        if (!QFileInfo(host).isFile()) {
            state = QStringLiteral("manca");
            ++failures;
        } else if (const auto checked = platform::checkIntegrity(host, file); !checked) {
            state = QStringLiteral("DANNEGGIATO");
            ++failures;
        } else if (const auto counts =
                       platform::countRows(host, {QString::fromLatin1(ledger::kDepositsTable),
                                                  QString::fromLatin1(ledger::kWithdrawalsTable)});
                   counts) {
            deposits = QString::number(counts.value()[0]);
            withdrawals = QString::number(counts.value()[1]);
        } else {
            state = QStringLiteral("senza tabelle");
            ++failures;
        }
        io.line(QStringLiteral("%1 %2 %3 %4")
                    .arg(file, -30)
                    .arg(state, -12)
                    .arg(deposits, 12)
                    .arg(withdrawals, 12));
    }
    if (failures > 0)
        return io.fail(QStringLiteral("Il controllo ha trovato %1 problemi.").arg(failures));
    return 0;
}

int backupCommand(const QStringList& args, Io& io, const QDateTime& now)
{
    if (args.isEmpty())
        return io.usage(QStringLiteral("backup vuole list o restore."));
    if (args[0] == QLatin1String("list")) {
        if (args.size() > 2)
            return io.usage(QStringLiteral("backup list vuole al più un conto."));
        QString account;
        if (args.size() == 2) {
            const auto file = accountFile(args[1]);
            if (!file)
                return io.fail(unknownAccount(args[1]));
            account = file->mid(15).chopped(4);
        }
        const auto copies = ledger::listBackups(kDataFolder, account);
        if (copies.isEmpty()) {
            io.line(QStringLiteral("Nessuna copia di sicurezza in %1.")
                        .arg(ledger::backupFolder(kDataFolder)));
            return 0;
        }
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        io.line(QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(QStringLiteral("Copia"), -30)
                    .arg(QStringLiteral("Data"), -19)
                    .arg(QStringLiteral("Dimensione"), 12)
                    .arg(QStringLiteral("Versamenti"), 11)
                    .arg(QStringLiteral("Prelievi"), 11));
        for (const ledger::BackupCopy& c : copies) {
            const auto counts =
                platform::countRows(c.hostPath, {QString::fromLatin1(ledger::kDepositsTable),
                                                 QString::fromLatin1(ledger::kWithdrawalsTable)});
            const QString d = counts ? QString::number(counts.value()[0]) : QStringLiteral("?");
            const QString w = counts ? QString::number(counts.value()[1]) : QStringLiteral("?");
            io.line(QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(c.fileName, -30)
                        .arg(c.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), -19)
                        .arg(italian.formattedDataSize(c.size), 12)
                        .arg(d, 11)
                        .arg(w, 11));
        }
        return 0;
    }
    if (args[0] == QLatin1String("restore")) {
        const Parsed p = parse(args.mid(1), {}, {QStringLiteral("--force")});
        if (!p.problem.isEmpty())
            return io.usage(p.problem);
        if (p.words.size() != 2)
            return io.usage(QStringLiteral("backup restore vuole un conto e una copia."));
        const auto file = accountFile(p.words[0]);
        if (!file)
            return io.fail(unknownAccount(p.words[0]));
        // A bare name is one of the copies of the backup folder; a path is taken as given.
        QString copy = p.words[1];
        if (!copy.contains(QLatin1Char('/')))
            copy = QDir(ledger::backupFolder(kDataFolder)).filePath(copy);
        // The running program is named before anything about the copy: closing it comes first.
        if (platform::DataFolderLock::isHeld(kDataFolder)) {
            auto taken = platform::DataFolderLock::acquire(kDataFolder);
            if (!taken)
                return io.fail(QStringLiteral("Il file dei dati \"%1\" non è stato ripristinato. "
                                              "%2 Chiudere il programma e riprovare.")
                                   .arg(*file, taken.error().userMessage),
                               taken.error().detail);
        }
        const QString account = file->mid(15).chopped(4);
        const QString copyAccount = ledger::accountOfCopy(QFileInfo(copy).fileName());
        if (copyAccount.compare(account, Qt::CaseInsensitive) != 0 && !p.has("--force"))
            return io.fail(QStringLiteral("La copia «%1» è del conto %2, non del conto %3: per "
                                          "metterla comunque al posto del conto %3 aggiungere "
                                          "--force.")
                               .arg(QFileInfo(copy).fileName(), copyAccount, account));
        auto restored = ledger::restoreAccount(*file, QFileInfo(copy).absoluteFilePath(), now,
                                               ledger::ledgerTables());
        if (!restored)
            return io.fail(restored.error().userMessage, restored.error().detail);
        if (!restored.value().copy.isEmpty())
            io.line(QStringLiteral("Copia del file attuale: %1").arg(restored.value().copy));
        io.line(QStringLiteral("Ripristinato %1 dalla copia %2.")
                    .arg(*file, QFileInfo(copy).fileName()));
        return 0;
    }
    return io.usage(QStringLiteral("backup vuole list o restore, non %1.").arg(args[0]));
}

} // namespace

int run(const QStringList& arguments, QIODevice& out, QIODevice& err, const QDateTime& now)
{
    Io io(out, err);
    if (arguments.isEmpty())
        return io.usage(QStringLiteral("Manca il comando."));
    const QString command = arguments[0];
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        rest.contains(QLatin1String("--help"))) {
        io.print(QString::fromUtf8(kUsage));
        return 0;
    }
    if (command == QLatin1String("--version")) {
        io.print(QString::fromLatin1(kVersion));
        return 0;
    }
    // Every command works on the accounts of the setting: one with a mistake stops them all.
    if (const auto setting = ledger::readAccountSetting(); !setting)
        return io.fail(setting.error().userMessage, setting.error().detail);
    if (command == QLatin1String("conti"))
        return accountsCommand(rest, io);
    if (command == QLatin1String("export"))
        return exportCommand(rest, io);
    if (command == QLatin1String("import"))
        return importCommand(rest, io, now);
    if (command == QLatin1String("check"))
        return checkCommand(rest, io);
    if (command == QLatin1String("backup"))
        return backupCommand(rest, io, now);
    return io.usage(QStringLiteral("Comando sconosciuto: %1").arg(command));
}

} // namespace datatool
