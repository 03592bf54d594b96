// A bank statement into the account in view, from the window: the command and the drops that
// open the dialog, and the write of its plan.

#include "mainwindow/statementimportaccess.h"

#include "ledger/accounttable.h"
#include "ledger/importbackup.h"
#include "ledger/schema.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/waitprogress.h"
#include "platform/controls/label.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"

#include <QAction>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

namespace mainwindow
{

namespace
{

// The file a drag brings, when it brings exactly one local file.
QString droppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 ||
        !mime->urls().front().isLocalFile())
        return QString();
    return mime->urls().front().toLocalFile();
}

const QString kNotImported =
    QStringLiteral("L'estratto conto non è stato importato: il file del conto è rimasto com'era.");

// The plan's movements to add, by the record set of their ledger's pane, in file order; a
// ledger without any is left out.
std::vector<platform::RecordSet::RowsToAdd> rowsToAdd(MainWindowControls& c,
                                                      const statements::ImportPlan& plan)
{
    std::vector<platform::RecordSet::RowsToAdd> batches;
    for (LedgerPane* pane : c.panes()) {
        const ledger::Ledger ledger =
            pane == &c.deposits ? ledger::Ledger::Deposits : ledger::Ledger::Withdrawals;
        platform::RecordSet* rows = pane->source->recordset();
        platform::RecordSet::RowsToAdd batch{rows, {}};
        // The first three fields are date, description and amount; any other stays empty.
        const int fields = int(rows->fields().size());
        for (const statements::PlannedMovement& movement : plan.movements) {
            if (movement.state != statements::MovementState::ToAdd || movement.ledger != ledger)
                continue;
            QVector<QVariant> values(fields);
            values[0] = movement.date;
            values[1] = movement.description;
            values[2] = double(movement.cents) / 100;
            batch.rows.push_back(std::move(values));
        }
        if (!batch.rows.empty())
            batches.push_back(std::move(batch));
    }
    return batches;
}

} // namespace

StatementImportAccess::StatementImportAccess(MainWindow& window)
    : QObject(&window), window_(window), steps_(programImportSteps())
{
    MainWindowControls& c = window_.controls_;
    c.importAction = new QAction(QStringLiteral("Importa estratto conto…"), &window_);
    c.importAction->setObjectName(QStringLiteral("actImportaEstratto"));
    c.importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    c.importAction->setShortcutContext(Qt::WindowShortcut);
    c.importAction->setWhatsThis(QStringLiteral(
        "Importa estratto conto…: i movimenti di un file della banca (CSV, Excel, OFX, CAMT, "
        "QIF) nel conto in vista; anche trascinando il file su una griglia o sulla finestra"));
    connect(c.importAction, &QAction::triggered, this, &StatementImportAccess::chooseAndOpen);
    window_.addAction(c.importAction);
    for (platform::Label* figure :
         {c.deposits.total, c.deposits.lire, c.withdrawals.total, c.withdrawals.lire, c.balance,
          c.balanceLire, c.deposits.totalCaption, c.withdrawals.totalCaption, c.balanceCaption}) {
        figure->setContextMenuPolicy(Qt::ActionsContextMenu);
        figure->addAction(c.importAction);
    }
    for (LedgerPane* pane : c.panes()) {
        QTableView* view = pane->grid->view();
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        view->addAction(c.importAction);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
    }
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(
            &window_, QStringLiteral("Importa estratto conto"), QString(),
            QStringLiteral("Estratti conto (*.csv *.txt *.xlsx *.xls *.htm *.html *.ofx *.qfx "
                           "*.xml *.qif);;Tutti i file (*)"));
    };
}

bool StatementImportAccess::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFile(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->acceptProposedAction();
        openFor(path);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void StatementImportAccess::chooseAndOpen()
{
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    const QString path = chooseFile_();
    if (!path.isEmpty())
        openFor(path);
}

bool StatementImportAccess::accountStillInView() const
{
    return window_.accountInView() >= 0 &&
           window_.controls_.deposits.source->databaseName() == accountFile_;
}

platform::Result<ImportDialog::Shown>
StatementImportAccess::readAndPlan(const QString& path,
                                   const std::optional<statements::ColumnRoles>& roles)
{
    statements::ReadOptions options;
    options.roles = roles;
    options.accountDigits = platform::plainNumber(ledger::accountNumber(accountFile_));
    // A large statement takes a while to read and to set against the ledgers: both run on a
    // thread of their own (they read the files through connections of their own), and a wait
    // past 300 ms says so.
    WaitProgress wait(&window_, QStringLiteral("Importa estratto conto"));
    std::optional<platform::Result<StatementReading>> reading;
    wait.run(QStringLiteral("Lettura di %1…").arg(QFileInfo(path).fileName()), 0, 2,
             [&] { reading = steps_.read(path, accountFile_, options); });
    if (!*reading)
        return reading->error();
    std::optional<platform::Result<statements::ImportPlan>> plan;
    wait.run(QStringLiteral("Confronto con i movimenti del conto…"), 1, 2,
             [&] { plan = steps_.plan(accountFile_, reading->value().read); });
    if (!*plan)
        return plan->error();
    return ImportDialog::Shown{path, accountCaption_, std::move(reading->value()),
                               std::move(plan->value())};
}

void StatementImportAccess::openFor(const QString& path)
{
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    if (window_.accountInView() < 0)
        return;
    // The plan is made against the file: the grids first show what another program wrote, so
    // what the dialog counts is what the window shows and writes beside.
    if (!window_.commitPendingEdits())
        return;
    window_.rereadIfChangedElsewhere(window_.controls_.deposits.grid);
    accountFile_ = window_.controls_.deposits.source->databaseName();
    accountCaption_ = window_.accountsShown()[window_.accountInView()].caption;
    auto shown = readAndPlan(path, std::nullopt);
    if (!shown) {
        window_.report(shown.error());
        return;
    }
    dialog_ = new ImportDialog(
        std::move(shown.value()),
        [this, path](const statements::ColumnRoles& roles) { return readAndPlan(path, roles); },
        [this](const statements::ImportPlan& plan, const std::optional<StatementHeader>& header) {
            return write(plan, header);
        },
        steps_.roleName, &window_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->open();
}

bool StatementImportAccess::write(const statements::ImportPlan& plan,
                                  const std::optional<StatementHeader>& header)
{
    MainWindow& w = window_;
    MainWindowControls& c = w.controls_;
    if (!accountStillInView()) {
        w.report(platform::Error{kNotImported + QStringLiteral(" Il conto in vista è cambiato."),
                                 QStringLiteral("account switched under the dialog")});
        return false;
    }
    if (!w.commitPendingEdits())
        return false;
    // The plan counted the rows of the file as the window showed them; another program's write
    // since would make it count wrong.
    for (const LedgerPane* pane : c.panes()) {
        if (!pane->source->recordset() || pane->source->recordset()->changedElsewhere()) {
            w.rereadFromFile(nullptr);
            w.report(platform::Error{
                kNotImported + QStringLiteral(" Un altro programma ha modificato il conto dopo la "
                                              "lettura dell'estratto: riaprire l'importazione."),
                QStringLiteral("the account file changed since the plan")});
            return false;
        }
    }
    const std::vector<platform::RecordSet::RowsToAdd> batches = rowsToAdd(c, plan);
    if (batches.empty())
        return true;
    const QDateTime now = QDateTime::currentDateTime();
    // Both ledgers' parts are one step of both histories.
    w.jointStep_ = batches.size() > 1 ? ++w.lastJointStep_ : 0;
    const platform::Status written =
        platform::RecordSet::addRecordsTogether(batches, [this, &now]() -> platform::Status {
            // Within the transaction: the copy, taken through a reader of its own, is the
            // account as it was; the rows are committed only once it is kept.
            ledger::ImportBackup backup(accountFile_, now);
            if (auto kept = backup.keep(); !kept)
                return kept.error();
            return {};
        });
    w.jointStep_ = 0;
    if (!written) {
        w.report(platform::Error{kNotImported + QLatin1Char('\n') + written.error().userMessage,
                                 written.error().detail});
        return false;
    }
    for (LedgerPane* pane : c.panes())
        pane->grid->refreshRows();
    w.fullRecomputation();
    if (steps_.remember) {
        if (const platform::Status kept = steps_.remember(accountFile_, header, plan); !kept)
            w.report(kept.error());
    }
    return true;
}

} // namespace mainwindow
