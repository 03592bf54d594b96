#include "griddelegate_p.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <limits>

namespace platform
{

namespace
{

// Raised lines need a lighter and a darker shade of the cell colour, also for black and white.
QColor lightShade(const QColor& c)
{
    return c.value() > 200 ? QColor(Qt::white) : c.lighter(c.value() < 40 ? 400 : 170);
}

QColor darkShade(const QColor& c)
{
    return c.value() < 40 ? QColor(Qt::black) : c.darker(200);
}

} // namespace

GridDelegate::GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void GridDelegate::setColors(const QColor& back, const QColor& fore)
{
    back_ = back;
    fore_ = fore;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool current = view && view->currentIndex() == index;
    const bool focused = view && view->hasFocus();

    QColor back = back_;
    QColor fore = fore_;
    if (selected && !current) {
        back = option.palette.color(QPalette::Active, QPalette::Highlight);
        fore = option.palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(r, back);

    // Raised row dividers: a light line along the top and left edges, a dark one along the
    // bottom and right edges.
    painter->setPen(lightShade(back));
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.topLeft(), r.bottomLeft());
    painter->setPen(darkShade(back));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());

    if (current) {
        // The current cell looks like the edit box it becomes when typed into.
        const QRect box = r.adjusted(1, 1, -1, -1);
        painter->fillRect(box, back.darker(125));
        painter->setPen(darkShade(back));
        painter->drawLine(box.topLeft(), box.topRight());
        painter->drawLine(box.topLeft(), box.bottomLeft());
        QPen edge(focused ? fore : lightShade(back));
        if (!focused)
            edge.setStyle(Qt::DotLine);
        painter->setPen(edge);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const QRect textRect = r.adjusted(4, 1, -4, -1);
        painter->setFont(option.font);
        painter->setPen(fore);
        const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(option.font);
    editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, back_.darker(125));
    palette.setColor(QPalette::Text, fore_);
    editor->setPalette(palette);
    editor->setAutoFillBackground(true);
    editor->setTextMargins(2, 0, 2, 0);
    // A line edit keeps 32767 characters by default: a longer stored text would be cut short
    // just by opening the editor, and written so.
    editor->setMaxLength(std::numeric_limits<int>::max());
    connect(editor, &QLineEdit::textEdited, this, [this] {
        if (edited_)
            edited_();
    });
    editor_ = editor;
    editorIndex_ = index;
    return editor;
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == editor_) {
        editor_ = nullptr;
        editorIndex_ = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    if (line->text() != text)
        line->setText(text);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Undo and Redo in an editor that has nothing of its own to take back (no typing yet, as in
    // the editor Tab opens on the next row) are not the editor's: they reach the grid's keys,
    // which take back the ledger's last change.
    if (event->type() == QEvent::ShortcutOverride && object == editor_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && !editor_->isUndoAvailable()) ||
            (key->matches(QKeySequence::Redo) && !editor_->isRedoAvailable())) {
            event->ignore();
            return true;
        }
    }
    // Enter leaves the editor at once, keeping its text in the row; the row stays in edit.
    if (event->type() == QEvent::KeyPress && object == editor_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget* editor = editor_;
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(2, 2, -2, -2));
}

} // namespace platform
