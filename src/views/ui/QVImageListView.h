#pragma once
// TQVImageListView: the thumbnail grid. Equal cells in rows and columns, only whole
// cells drawn, each cell rendered by its source (which the view does not own) and
// kept in a cache until the item changes. Clicks select (Ctrl toggles, Shift selects
// a block from the anchor); a timer steps the animated items in view.
#include "views/QVImageList.h"
#include "views/ui/CellCache.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

class QScrollBar;

class TQVImageListView : public QWidget {
    Q_OBJECT
public:
    explicit TQVImageListView(QWidget* parent = nullptr);

    TQVImageList* Source() const { return source_; }
    // Stops the animation, takes the source's cell size, restarts it and refreshes.
    void SetSource(TQVImageList* source);
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& colour);
    // The anchor: the item of the last click, -1 for none.
    int CurrentSelected() const { return currentSelected_; }
    // Set by a host that starts a drag of its own; the next release only clears it.
    bool IsDragging = false;
    bool DisablePaint = false;
    bool IsAnimate() const { return animate_; }
    void SetAnimate(bool animate);
    int AnimateInterval() const { return timer_.interval(); }
    void SetAnimateInterval(int milliseconds) { timer_.setInterval(milliseconds); }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int TopIndex() const { return topIndex_; }

    // Takes the source's cell size, drops kept renderings and repaints; emits Refreshed.
    void Refresh();
    // The items changed (loaded, added or removed): the scroll range is worked out
    // anew and the view repainted; renderings of unchanged items are kept.
    void ItemsChanged();
    // 0 to the top, 1 to the end.
    void ScrollTo(int where);
    void InvalidateItem(int index);

signals:
    void SelectedChange();
    void Refreshed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetCellSize(int width, int height);
    void UpdateScrollRange();
    void SetPosition(int position);
    const QImage& CellImage(int index);
    void SelectOnly(int index);
    void SelectBlock(int anchor, int index);
    void Animate();

    TQVImageList* source_ = nullptr;
    QColor backColor_ = Qt::white;
    QScrollBar* scrollBar_;
    QTimer timer_;
    bool animate_ = false;
    int cellWidth_ = 80, cellHeight_ = 80;
    int columns_ = 0, rows_ = 0, topIndex_ = 0;
    int currentSelected_ = -1;
    TCellCache cache_;
    qreal cacheScale_ = 1; // the device pixel ratio the kept renderings are for
};
