/*
 * Turns category rules into text and back and keeps them in a setting file. Reading goes from
 * readCategoryRulesFile through parseCategoryRules to parseLine, and categoryRulesInForce puts the
 * delivered list in place of an absent file. Writing checks the whole list, builds the text with
 * categoryRulesText and hands it to the ledger's setting file writer. Both directions apply
 * ruleProblem and use the same ledger words, so the two sides must change together.
 */
#include "categories/categoryrules.h"

#include "ledger/accounttable.h"
#include "ledger/settingfile.h"
#include "platform/core/programpath.h"

namespace categories
{

namespace
{

// These words are both written to the file and compared with lower-cased input, so they must stay
// in lower case. Changing one would make parseLine refuse the files that hold the old word.
const QString kDeposits = QStringLiteral("versamenti");
const QString kWithdrawals = QStringLiteral("prelievi");
const QString kBoth = QStringLiteral("entrambi");
const QString kDeductible = QStringLiteral("detraibile");

QString ledgerWord(RuleLedger ledger)
{
    switch (ledger) {
    case RuleLedger::Deposits:
        return kDeposits;
    case RuleLedger::Withdrawals:
        return kWithdrawals;
    case RuleLedger::Both:
        break;
    }
    return kBoth;
}

// Looks for control characters such as a tab or a line feed, and for format characters, which
// include invisible ones such as the zero width joiner. A line feed inside a rule would cut it
// into two lines of the file.
bool hasControl(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

// Builds the error for one line: the first text names the file by its host path and the line, and
// the second gives only the line number. parseCategoryRules also hands this function to
// parseSettingLines, so its signature is bound to that call.
platform::Error lineError(int line, const QString& reason)
{
    return platform::Error{QStringLiteral("Il file delle categorie %1, riga %2: %3")
                               .arg(platform::hostPath(categoryRulesFile()))
                               .arg(line)
                               .arg(reason),
                           QStringLiteral("category rules line %1").arg(line)};
}

platform::Result<CategoryRule> parseLine(const QString& line, int number)
{
    const QStringList parts = line.split(QLatin1Char('|'));
    // A trailing bar counts as a separator too: "AFFITTO | prelievi | Casa |" splits into four,
    // and its blank fourth part is refused further down.
    if (parts.size() < 3 || parts.size() > 4)
        return lineError(number, QStringLiteral("una regola ha tre o quattro parti separate da "
                                                "«|»: testo | versamenti, prelievi o entrambi | "
                                                "categoria | detraibile (facoltativo)."));
    CategoryRule rule;
    rule.text = parts[0].simplified();
    const QString ledger = parts[1].trimmed().toLower();
    if (ledger == kDeposits)
        rule.ledger = RuleLedger::Deposits;
    else if (ledger == kWithdrawals)
        rule.ledger = RuleLedger::Withdrawals;
    else if (ledger == kBoth)
        rule.ledger = RuleLedger::Both;
    else
        return lineError(number, QStringLiteral("il registro «%1» non è versamenti, prelievi o "
                                                "entrambi.")
                                     .arg(parts[1].trimmed()));
    rule.category = parts[2].simplified();
    if (parts.size() == 4) {
        if (parts[3].trimmed().toLower() != kDeductible)
            return lineError(number, QStringLiteral("la quarta parte «%1» può essere solo "
                                                    "«detraibile».")
                                         .arg(parts[3].trimmed()));
        rule.deductible = true;
    }
    // The same check guards writeCategoryRules, so both directions hold a rule to one standard. It
    // runs on the simplified texts, after the parts have been read.
    if (const QString why = ruleProblem(rule); !why.isEmpty())
        return lineError(number, why);
    return rule;
}

CategoryRule rule(const char* text, RuleLedger ledger, const char* category,
                  bool deductible = false)
{
    return {QString::fromUtf8(text), ledger, QString::fromUtf8(category), deductible};
}

} // namespace

QString categoryRulesFile()
{
    // The backslash belongs to the program's own path form; platform::hostPath turns the result
    // into the path the host opens.
    return QLatin1String(ledger::kDataFolder) + QLatin1Char('\\') +
           QLatin1String(kCategoryRulesName);
}

// Built once, on the first call, and shared by reference from then on. Position decides between
// two matches: a withdrawal "BONIFICO AFFITTO" meets both AFFITTO and BONIFICO, and AFFITTO stands
// earlier, so it goes to Casa. A rule added after the transfer texts at the end would lose each
// description that also holds one of them.
const QVector<CategoryRule>& defaultCategoryRules()
{
    using L = RuleLedger;
    // The more particular texts stand before the general ones: first match wins.
    static const QVector<CategoryRule> rules{
        rule("PRELIEVO BANCOMAT", L::Withdrawals, "Contanti"),
        rule("PRELIEVO CONTANTI", L::Withdrawals, "Contanti"),
        rule("PRELEVAMENTO", L::Withdrawals, "Contanti"),
        rule("PRELIEVO ATM", L::Withdrawals, "Contanti"),
        rule("IMPOSTA DI BOLLO", L::Both, "Banca e commissioni"),
        rule("BOLLO", L::Both, "Banca e commissioni"),
        rule("COMMISSIONI", L::Both, "Banca e commissioni"),
        rule("COMPETENZE", L::Both, "Banca e commissioni"),
        rule("CANONE CONTO", L::Withdrawals, "Banca e commissioni"),
        rule("SPESE TENUTA CONTO", L::Withdrawals, "Banca e commissioni"),
        rule("INTERESSI", L::Both, "Banca e commissioni"),
        rule("STIPENDIO", L::Deposits, "Stipendio e pensione"),
        rule("EMOLUMENTI", L::Deposits, "Stipendio e pensione"),
        rule("PENSIONE", L::Deposits, "Stipendio e pensione"),
        rule("INPS", L::Deposits, "Stipendio e pensione"),
        rule("AFFITTO", L::Withdrawals, "Casa"),
        rule("CANONE DI LOCAZIONE", L::Withdrawals, "Casa"),
        rule("CONDOMINIO", L::Withdrawals, "Casa"),
        rule("SPESE CONDOMINIALI", L::Withdrawals, "Casa"),
        rule("ENEL", L::Withdrawals, "Luce, gas e acqua"),
        rule("ENERGIA ELETTRICA", L::Withdrawals, "Luce, gas e acqua"),
        rule("LUCE", L::Withdrawals, "Luce, gas e acqua"),
        rule("GAS", L::Withdrawals, "Luce, gas e acqua"),
        rule("ACQUA", L::Withdrawals, "Luce, gas e acqua"),
        rule("HERA", L::Withdrawals, "Luce, gas e acqua"),
        rule("ACEA", L::Withdrawals, "Luce, gas e acqua"),
        rule("A2A", L::Withdrawals, "Luce, gas e acqua"),
        rule("IREN", L::Withdrawals, "Luce, gas e acqua"),
        rule("TIM", L::Withdrawals, "Telefono e internet"),
        rule("TELECOM", L::Withdrawals, "Telefono e internet"),
        rule("VODAFONE", L::Withdrawals, "Telefono e internet"),
        rule("WINDTRE", L::Withdrawals, "Telefono e internet"),
        rule("ILIAD", L::Withdrawals, "Telefono e internet"),
        rule("FASTWEB", L::Withdrawals, "Telefono e internet"),
        rule("RICARICA TELEFONICA", L::Withdrawals, "Telefono e internet"),
        rule("ESSELUNGA", L::Withdrawals, "Spesa"),
        rule("COOP", L::Withdrawals, "Spesa"),
        rule("CONAD", L::Withdrawals, "Spesa"),
        rule("CARREFOUR", L::Withdrawals, "Spesa"),
        rule("LIDL", L::Withdrawals, "Spesa"),
        rule("EUROSPIN", L::Withdrawals, "Spesa"),
        rule("SUPERMERCATO", L::Withdrawals, "Spesa"),
        rule("CARBURANTE", L::Withdrawals, "Carburante"),
        rule("DISTRIBUTORE", L::Withdrawals, "Carburante"),
        rule("Q8", L::Withdrawals, "Carburante"),
        rule("ESSO", L::Withdrawals, "Carburante"),
        rule("TAMOIL", L::Withdrawals, "Carburante"),
        rule("AUTOSTRADE", L::Withdrawals, "Pedaggi e trasporti"),
        rule("PEDAGGIO", L::Withdrawals, "Pedaggi e trasporti"),
        rule("TELEPASS", L::Withdrawals, "Pedaggi e trasporti"),
        rule("TRENITALIA", L::Withdrawals, "Pedaggi e trasporti"),
        rule("ITALO", L::Withdrawals, "Pedaggi e trasporti"),
        rule("ABBONAMENTO ATM", L::Withdrawals, "Pedaggi e trasporti"),
        rule("FARMACIA", L::Withdrawals, "Salute", true),
        rule("PARAFARMACIA", L::Withdrawals, "Salute", true),
        rule("STUDIO MEDICO", L::Withdrawals, "Salute", true),
        rule("MEDICO", L::Withdrawals, "Salute", true),
        rule("DENTISTA", L::Withdrawals, "Salute", true),
        rule("TICKET", L::Withdrawals, "Salute", true),
        rule("ASL", L::Withdrawals, "Salute", true),
        rule("ASSICURAZIONE", L::Both, "Assicurazioni"),
        rule("POLIZZA", L::Both, "Assicurazioni"),
        rule("F24", L::Withdrawals, "Tasse e imposte"),
        rule("DELEGA F24", L::Withdrawals, "Tasse e imposte"),
        rule("AGENZIA DELLE ENTRATE", L::Both, "Tasse e imposte"),
        rule("PAGOPA", L::Withdrawals, "Tasse e imposte"),
        rule("RICARICA CARTA", L::Withdrawals, "Ricariche carte"),
        rule("RICARICA PREPAGATA", L::Withdrawals, "Ricariche carte"),
        rule("BONIFICO", L::Both, "Bonifici"),
        rule("GIROCONTO", L::Both, "Bonifici"),
        rule("GIROFONDI", L::Both, "Bonifici"),
    };
    return rules;
}

// The checks go from missing parts to forbidden characters to the reserved name, and the first
// that fails gives the message. The messages are written as sentence ends, since lineError and
// writeCategoryRules put the line or the rule number before them.
QString ruleProblem(const CategoryRule& rule)
{
    if (rule.text.trimmed().isEmpty())
        return QStringLiteral("manca il testo da cercare nella descrizione.");
    if (rule.category.trimmed().isEmpty())
        return QStringLiteral("manca il nome della categoria.");
    if (hasControl(rule.text) || hasControl(rule.category))
        return QStringLiteral("la regola contiene caratteri di controllo.");
    // A bar inside a part would shift the parts on reading: "A|B | prelievi | Casa" splits into
    // four, with "B" in the place of the ledger.
    if (rule.text.contains(QLatin1Char('|')) || rule.category.contains(QLatin1Char('|')))
        return QStringLiteral("il testo e la categoria non possono contenere «|».");
    // Compared without regard to case, so "SENZA CATEGORIA" is refused as well; otherwise a rule's
    // category and the group of unmatched movements could carry the same name.
    if (rule.category.compare(QLatin1String(kUncategorised), Qt::CaseInsensitive) == 0)
        return QStringLiteral("«%1» è il nome dei movimenti che nessuna regola prende: "
                              "scegliere un altro nome.")
            .arg(QLatin1String(kUncategorised));
    return {};
}

platform::Result<QVector<CategoryRule>> parseCategoryRules(const QByteArray& text)
{
    return ledger::parseSettingLines<CategoryRule>(text, parseLine, lineError);
}

QByteArray categoryRulesText(const QVector<CategoryRule>& rules)
{
    QString text = QStringLiteral(
        "# Categorie di Gestione Conto Corrente: una regola per riga, vale la prima che "
        "prende.\n"
        "# testo cercato all'inizio di una parola della descrizione | versamenti, prelievi o "
        "entrambi | categoria | detraibile (facoltativo)\n");
    for (const CategoryRule& r : rules) {
        // The three values go in by a single arg call, which fills the places in one pass, so a
        // "%2" inside a rule's text is left as it is. Chained calls would replace it.
        text += QStringLiteral("%1 | %2 | %3").arg(r.text, ledgerWord(r.ledger), r.category);
        if (r.deductible)
            text += QStringLiteral(" | ") + kDeductible;
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

platform::Result<std::optional<QVector<CategoryRule>>> readCategoryRulesFile()
{
    const QString host = platform::hostPath(categoryRulesFile());
    auto bytes = ledger::readSettingFile(
        host, QStringLiteral("Il file delle categorie %1 non si può leggere: dare all'utente il "
                             "permesso di leggerlo, oppure toglierlo per usare le categorie "
                             "predefinite.")
                  .arg(host));
    if (!bytes)
        return bytes.error();
    // The outer result tells whether reading worked, the inner optional whether there was a file.
    if (!bytes.value())
        return std::optional<QVector<CategoryRule>>();
    auto parsed = parseCategoryRules(*bytes.value());
    if (!parsed)
        return parsed.error();
    return std::optional<QVector<CategoryRule>>(std::move(parsed.value()));
}

platform::Result<QVector<CategoryRule>> categoryRulesInForce()
{
    auto read = readCategoryRulesFile();
    if (!read)
        return read.error();
    // A file whose list is empty still counts as a file, so the delivered rules do not come back.
    // A file that cannot be read or parsed has already returned its error above and is not
    // replaced by them either.
    return read.value() ? *read.value() : defaultCategoryRules();
}

platform::Status writeCategoryRules(const QVector<CategoryRule>& rules)
{
    for (int i = 0; i < rules.size(); ++i)
        if (const QString why = ruleProblem(rules[i]); !why.isEmpty())
            return platform::Error{
                QStringLiteral("Le categorie non sono state salvate: regola %1, %2")
                    .arg(i + 1)
                    .arg(why),
                QStringLiteral("category rules refused")};
    const QString host = platform::hostPath(categoryRulesFile());
    return ledger::writeSettingFile(
        host, categoryRulesText(rules),
        QStringLiteral("Il file delle categorie %1 non si può scrivere: le categorie restano "
                       "come erano.")
            .arg(host));
}

} // namespace categories
