// gestione-cc-dati import: a bank statement (CSV, QIF, OFX) into an account, shown first and
// written with --apply.

#include "datatool/subcommand.h"
#include "statements/statementimport.h"
#include "platform/core/datafolderlock.h"
#include "platform/core/displayformat.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace datatool
{

namespace
{

const QList<QCommandLineOption> kOptions{
    {QStringLiteral("ledger"), QString(), QStringLiteral("registro")},
    {QStringLiteral("format"), QString(), QStringLiteral("formato")},
    {QStringLiteral("separator"), QString(), QStringLiteral("carattere")},
    {QStringLiteral("date"), QString(), QStringLiteral("forma")},
    {QStringLiteral("decimal"), QString(), QStringLiteral("carattere")},
    {QStringLiteral("apply"), QString()},
};

class ImportCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("import"); }
    QString help() const override
    {
        return QStringLiteral(
            "  import CONTO --ledger versamenti|prelievi|auto FILE [--format csv|qif|ofx]\n"
            "         [--separator C] [--date gg/mm/aaaa|mm/gg/aaaa|aaaa-mm-gg] [--decimal ,|.]\n"
            "         [--apply]\n"
            "      legge un file CSV, QIF o OFX/QFX della banca; senza --apply mostra soltanto "
            "che\n"
            "      cosa aggiungerebbe; i movimenti già presenti (stessa data, descrizione e "
            "importo)\n"
            "      sono saltati; con --apply li scrive tutti insieme dopo una copia di sicurezza;\n"
            "      con --ledger auto gli importi negativi vanno nei prelievi; per un file OFX\n"
            "      --ledger è facoltativo (auto: gli accrediti nei versamenti, gli addebiti nei\n"
            "      prelievi) e il numero del conto nel file deve finire con quello del CONTO\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;
};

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

std::optional<QString> readFormatAndLedger(const QCommandLineParser& parser, const QString& source,
                                           statements::StatementImport& options)
{
    const QString format = optionValue(parser, "format").value_or(formatOfName(source));
    if (format == QLatin1String("qif"))
        options.format = statements::StatementReader::Format::Qif;
    else if (format == QLatin1String("ofx"))
        options.format = statements::StatementReader::Format::Ofx;
    else if (format != QLatin1String("csv"))
        return QStringLiteral("--format vuole csv, qif o ofx.");
    // An OFX statement tells credits from debits itself.
    const auto ledgerName = options.format == statements::StatementReader::Format::Ofx
                                ? optionValue(parser, "ledger").value_or(QStringLiteral("auto"))
                                : optionValue(parser, "ledger");
    if (!ledgerName)
        return QStringLiteral("import vuole --ledger versamenti, prelievi o auto.");
    if (*ledgerName == QLatin1String("versamenti"))
        options.target = statements::StatementImport::Target::Deposits;
    else if (*ledgerName == QLatin1String("prelievi"))
        options.target = statements::StatementImport::Target::Withdrawals;
    else if (*ledgerName == QLatin1String("auto"))
        options.target = statements::StatementImport::Target::Auto;
    else
        return QStringLiteral("--ledger vuole versamenti, prelievi o auto.");
    return std::nullopt;
}

std::optional<QString> readTextForm(const QCommandLineParser& parser,
                                    statements::StatementImport& options)
{
    QString problem;
    options.separator = singleChar(parser, "separator", &problem);
    options.decimalMark = singleChar(parser, "decimal", &problem);
    if (options.decimalMark && *options.decimalMark != ',' && *options.decimalMark != '.')
        problem = QStringLiteral("--decimal vuole , oppure .");
    if (const auto form = optionValue(parser, "date")) {
        if (*form == QLatin1String("gg/mm/aaaa") || *form == QLatin1String("dd/mm/yyyy"))
            options.dateForm = statements::DateForm::DayMonthYear;
        else if (*form == QLatin1String("mm/gg/aaaa") || *form == QLatin1String("mm/dd/yyyy"))
            options.dateForm = statements::DateForm::MonthDayYear;
        else if (*form == QLatin1String("aaaa-mm-gg") || *form == QLatin1String("yyyy-mm-dd"))
            options.dateForm = statements::DateForm::YearMonthDay;
        else
            problem = QStringLiteral("--date vuole gg/mm/aaaa, mm/gg/aaaa o aaaa-mm-gg.");
    }
    if (!problem.isEmpty())
        return problem;
    return std::nullopt;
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
        amount = platform::formatNumber(double(*row.cents) / 100.0, QStringLiteral("#,##0.00"));
    return QStringLiteral("riga %1: %2 %3 «%4» %5")
        .arg(row.line)
        .arg(ledgerName, date.isEmpty() ? QStringLiteral("(senza data)") : date,
             QString::fromUtf8(row.description),
             amount.isEmpty() ? QStringLiteral("(senza importo)") : amount);
}

// The lines that could not be read, or the summary of what was (or would be) added.
int tell(const statements::StatementReport& r, const QString& source, Io& io)
{
    if (r.errorCount > 0) {
        for (const statements::LineError& e : r.errors)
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

int ImportCommand::run(const QStringList& arguments, Io& io, const QDateTime& now)
{
    QCommandLineParser parser;
    if (const auto problem = parseArguments(parser, kOptions, name(), arguments))
        return io.usage(*problem);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2)
        return io.usage(QStringLiteral("import vuole un conto e un file: gestione-cc-dati import "
                                       "CONTO --ledger versamenti|prelievi|auto FILE"));
    const auto account = findAccount(words[0]);
    if (!account)
        return io.fail(unknownAccount(words[0]));
    statements::StatementImport options;
    const QString source = words[1];
    if (auto problem = readFormatAndLedger(parser, source, options))
        return io.usage(*problem);
    if (auto problem = readTextForm(parser, options))
        return io.usage(*problem);
    options.apply = parser.isSet(QStringLiteral("apply"));
    // Held for the whole import, as the window holds it: a window started meanwhile finds the
    // folder taken, and one already running refuses the import.
    std::unique_ptr<platform::DataFolderLock> lock;
    if (options.apply) {
        const QString folder = QString::fromLatin1(ledger::kDataFolder);
        auto taken = platform::DataFolderLock::acquire(folder);
        if (!taken && platform::DataFolderLock::isHeld(folder))
            return io.fail(QStringLiteral("Gestione Conto Corrente è aperto su questa cartella "
                                          "dei dati: chiuderlo prima di importare."),
                           taken.error().detail);
        if (!taken)
            return io.fail(taken.error().userMessage, taken.error().detail);
        lock = std::move(taken.value());
    }
    auto report = statements::importStatement(
        account->databaseFile(), QFileInfo(source).absoluteFilePath(), options, now,
        options.apply ? statements::ShownRow{} : statements::ShownRow([&](const ledger::ImportRow& row) {
            io.line(QStringLiteral("da aggiungere, ") + rowText(row));
        }));
    if (!report)
        return io.fail(report.error().userMessage, report.error().detail);
    return tell(report.value(), source, io);
}

} // namespace

std::unique_ptr<Subcommand> makeImportCommand()
{
    return std::make_unique<ImportCommand>();
}

} // namespace datatool
