#pragma once
// TQVImageListView2: the icon grid. It shows the items of its source (an item list,
// which it does not own) in cells laid out by TGridLayout, paints only the cells in
// view from a cache of renderings, and handles scrolling, mouse selection (click,
// Ctrl, Shift block, rubber band), in-place renaming of captions and drag and drop:
// selected items leave as files, files dropped on the grid are handed on.
#include "views/GridLayout.h"
#include "views/QVImageList2.h"
#include "views/ui/CellCache.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QStringList>

class QLineEdit;
class QMimeData;

enum TQVImageListView2Option : unsigned {
    voMultiSelect = 1u << 0, // Ctrl-click, Shift-click and the rubber band select several items
    voReadonly = 1u << 1,    // no in-place renaming
    voDragEnter = 1u << 2,   // only drags that carry files are accepted
    voDragOut = 1u << 3,     // selected items can be dragged out as files
    voDragSelect = 1u << 4,  // the item under a drag becomes the selection
};
using TQVImageListView2Options = unsigned;

// The caption colour rule of the grid for text on any background.
QColor ReadableOn(const QColor& background);

class TQVImageListView2 : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TQVImageListView2(QWidget* parent = nullptr);

    TQVImageList2* Source() const { return source_; }
    // Shows another item list (or none) and refreshes.
    void SetSource(TQVImageList2* source);
    // The anchor: the item of the last click, -1 for none.
    int CurrentSelected() const { return currentSelected_; }
    bool DisablePaint = false;
    bool IsEditing() const;
    TQVImageListView2Options Options = voMultiSelect | voDragEnter | voDragOut;
    // The last left press was on an item while icons were selected.
    bool PrepareDrag() const { return prepareDrag_; }
    const TGridLayout& Layout() const { return layout_; }
    // The grid whose dragged icons this grid takes as they are (DropIcons) rather than
    // as files.
    const TQVImageListView2* TakesIconsFrom = nullptr;
    // The data a drag of the selected items offers, for the caller to own; none when
    // nothing is selected or the source has nothing to give.
    QMimeData* MakeDragData() const;

    // Painted at least once: the picture of the grid exists.
    bool HasPainted() const { return painted_; }
    // The grid's cells as they are drawn in view now.
    QImage Picture() const;

    // Lays the cells out again, drops cached renderings and repaints; emits Refreshed.
    void Refresh();
    // 0 to the top, 1 to the end.
    void ScrollTo(int where);
    int ItemAt(int x, int y, TGridLayout::TPart& part) const { return layout_.ItemAt(x, y, part); }
    bool ItemPosition(int index, int& x, int& y) const { return layout_.ItemPosition(index, x, y); }
    void InvalidateItem(int index);
    void BeginEdit(int index, bool repaint);
    // Handles a point as a left button release there, as a click selects (used before
    // a context menu opens).
    void ClickAt(QPoint point);

signals:
    void SelectedChange();
    void Refreshed();
    // Files were dropped on the grid, in the order the drag gave them.
    void DropFiles(const QStringList& files);
    // The selected icons of the TakesIconsFrom grid were dropped on the grid.
    void DropIcons();
    // The user asks for a context menu at a point of the view: a right click there, or
    // the Menu key or Shift+F10 (at the anchor's image when it is in view).
    void ContextMenu(QPoint point, bool byKeyboard);
    // A double click whose press was on a selected item.
    void ItemDoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int LayoutWidth() const;
    void UpdateScrollBar();
    // The rubber band with both corners inside, whichever way it was dragged.
    QRect BandRect() const;
    QPoint KeyboardMenuPoint() const;
    void Scroll(TGridLayout::TScrollCode code, int position = 0);
    const QImage& CellImage(int index);
    void DrawCaption(QPainter& painter, int index, int x, int y);
    void SelectOnly(int index);
    void HideEdit();
    void CommitEdit();
    void StartDrag();

    TQVImageList2* source_ = nullptr;
    TGridLayout layout_;
    int currentSelected_ = -1;
    bool prepareDrag_ = false;
    QPoint pressPoint_;
    bool dragStarted_ = false; // by the last press; its release ended the drag
    bool rubberBand_ = false;
    QPoint bandAnchor_, bandPoint_;
    int editIndex_ = -1;
    QLineEdit* edit_ = nullptr;
    bool updatingScrollBar_ = false;
    bool dragKept_ = false; // a drag hovering over the grid that it accepts
    TCellCache cache_; // renderings of the cells last drawn
    qreal cacheScale_ = 1; // the device pixel ratio they were drawn for
    bool painted_ = false;
};
