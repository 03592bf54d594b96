#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace platform
{

// Draws the cells of a data grid (back and fore colour, raised dividers between rows, the
// current cell as an edit box) and provides the in-place line editor. At most one editor is
// open at a time; openEditor() tells which.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(QObject* parent = nullptr);

    void setColors(const QColor& back, const QColor& fore);
    QColor backColor() const { return back_; }
    QColor foreColor() const { return fore_; }

    QLineEdit* openEditor() const { return editor_; }
    // Called when the user changes the text of the open editor.
    void setEditedHandler(std::function<void()> handler) { edited_ = std::move(handler); }
    QModelIndex editorIndex() const { return editorIndex_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QColor back_ = Qt::white;
    QColor fore_ = Qt::black;
    std::function<void()> edited_;
    mutable QPointer<QLineEdit> editor_;
    mutable QPersistentModelIndex editorIndex_;
};

} // namespace platform
