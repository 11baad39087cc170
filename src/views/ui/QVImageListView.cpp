/*
 * Shows the source's items as a grid of equal cells, scrolled by whole rows. topIndex_ is kept at
 * the first item of a row, the scroll bar's value is a row number, and SetPosition turns one into
 * the other. Refresh takes the cell size from the source, and each resize works out columns and
 * rows again through SetCellSize. UpdateScrollRange then fits the bar to the item count. Each cell
 * is rendered once by CellImage into cache_ and painted from there. Left-button releases change
 * the source's selection, and the timer steps the animated items in view.
 */
#include "views/ui/QVImageListView.h"

#include "icon/Resample.h"

#include "icon/ui/BitmapImage.h"
#include "icon/BitmapDrawing.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <QScrollBar>
#include <QWheelEvent>

// The bar is a child that resizeEvent lays over the right edge; it starts hidden and
// UpdateScrollRange replaces its range. Strong focus lets keys reach keyPressEvent, and the timer
// drives Animate every 300 ms.
TQVImageListView::TQVImageListView(QWidget* parent) : QWidget(parent), scrollBar_(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrollBar_->setRange(0, 100);
    scrollBar_->setPageStep(1);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, &TQVImageListView::SetPosition);
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, &TQVImageListView::Animate);
}

void TQVImageListView::SetSource(TQVImageList* source)
{
    timer_.stop();
    source_ = source;
    topIndex_ = 0;
    currentSelected_ = -1;
    Refresh();
}

void TQVImageListView::SetBackColor(const QColor& colour)
{
    backColor_ = colour;
    Refresh();
}

void TQVImageListView::SetAnimate(bool animate)
{
    animate_ = animate;
    if (animate && source_)
        timer_.start();
    else
        timer_.stop();
}

void TQVImageListView::Refresh()
{
    timer_.stop();
    cache_.Clear();
    if (source_)
        SetCellSize(source_->CellWidth(), source_->CellHeight());
    emit Refreshed();
    SetAnimate(animate_);
}

void TQVImageListView::SetCellSize(int width, int height)
{
    // Sizes below 1 become 1, so the divisions here and in the hit tests never divide by zero. The
    // bar's width is always reserved: 500 pixels of width, a 16-pixel bar and 80-pixel cells give
    // (500 - 16) / 80 = 6 columns. Rows count only cells that fit whole.
    cellWidth_ = std::max(width, 1);
    cellHeight_ = std::max(height, 1);
    columns_ = std::max(0, (this->width() - scrollBar_->sizeHint().width()) / cellWidth_);
    rows_ = std::max(0, this->height() / cellHeight_);
    UpdateScrollRange();
}

void TQVImageListView::ItemsChanged() { UpdateScrollRange(); }

void TQVImageListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int barWidth = scrollBar_->sizeHint().width();
    scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
    SetCellSize(cellWidth_, cellHeight_);
}

void TQVImageListView::UpdateScrollRange()
{
    int count = source_ ? source_->Count() : 0, maximum = 0, position = 0;
    if (columns_ > 0) {
        // Going back to the top when the top item is gone, or when everything fits, keeps a
        // shrunken list from leaving the screen empty.
        if (topIndex_ >= count || columns_ * rows_ >= count)
            topIndex_ = 0;
        // Rows are rounded up: 25 items in 6 columns make 5 rows, so with 3 rows in view the bar
        // runs from 0 to 2. The position is the top item's row, rounded up and capped.
        int totalRows = (count + columns_ - 1) / columns_;
        maximum = std::max(totalRows - rows_, 0);
        position = std::min((topIndex_ + columns_ - 1) / columns_, totalRows);
    } else {
        topIndex_ = 0;
    }
    // The blocker keeps setValue from calling SetPosition back through valueChanged.
    QSignalBlocker blocker(scrollBar_);
    scrollBar_->setRange(0, maximum);
    scrollBar_->setPageStep(std::max(rows_, 1));
    scrollBar_->setValue(position);
    scrollBar_->setVisible(maximum > 0);
    update();
}

void TQVImageListView::SetPosition(int position)
{
    // Out-of-range positions, such as Up at the top giving -1, are clamped to the bar's range. A
    // position naming the current top row returns without repainting.
    int top = std::clamp(position, 0, scrollBar_->maximum()) * columns_;
    if (top == topIndex_)
        return;
    topIndex_ = top;
    QSignalBlocker blocker(scrollBar_);
    scrollBar_->setValue(position);
    update();
}

void TQVImageListView::ScrollTo(int where)
{
    if (where == 0)
        topIndex_ = 0;
    else if (source_ && columns_ > 0 && columns_ * rows_ < source_->Count())
        topIndex_ = ((source_->Count() + columns_ - 1) / columns_ - rows_) * columns_;
    UpdateScrollRange();
}

void TQVImageListView::InvalidateItem(int index)
{
    // Items outside the cells in view have nothing to repaint. The offset from the top item gives
    // the cell: offset 8 with 6 columns is column 2 of row 1.
    if (columns_ == 0 || rows_ == 0 || index < topIndex_ || index >= topIndex_ + columns_ * rows_)
        return;
    int offset = index - topIndex_;
    update(offset % columns_ * cellWidth_, offset / columns_ * cellHeight_, cellWidth_, cellHeight_);
}

const QImage& TQVImageListView::CellImage(int index)
{
    // For the screen's pixels: the cell's pixels enlarged, its texts written at the
    // screen's resolution.
    qreal scale = devicePixelRatioF();
    // Renderings made for another device pixel ratio have the wrong size, so all of them are
    // dropped.
    if (scale != cacheScale_) {
        cache_.Clear();
        cacheScale_ = scale;
    }
    TCellKey key = source_->CellKey(index);
    if (const QImage* kept = cache_.Find(key, 0))
        return *kept;
    // The cell is drawn at its logical size on an opaque background, using the frame the source
    // reports. It is then enlarged by nearest neighbour to device pixels, and setting the ratio on
    // the image keeps drawing coordinates logical.
    TBitmap cell(cellWidth_, cellHeight_, TPixelFormat::pf32bit);
    FillRect(cell, 0, 0, cellWidth_, cellHeight_,
             {std::uint8_t(backColor_.red()), std::uint8_t(backColor_.green()), std::uint8_t(backColor_.blue()), 255});
    source_->DrawItem(cell, index, {0, 0, cellWidth_, cellHeight_}, source_->FrameIndex(index));
    if (scale != 1)
        cell = EnlargeNearest(cell, int(std::lround(cellWidth_ * scale)), int(std::lround(cellHeight_ * scale)));
    QImage image = ToQImage(cell).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    TImageCellTexts texts = source_->CellTexts(index);
    QPainter painter(&image);
    painter.setPen(texts.Selected ? Qt::white : Qt::black);
    QFontMetrics metrics(font());
    int bottom = cellHeight_, textHeight = metrics.height();
    // The info line sits in the 19-pixel strip above the caption's strip, which is the last 19
    // pixels of the cell. Each text is centred vertically in its strip, and info text that is too
    // wide is elided at the right.
    QRect info(2, bottom - 39 + (19 - textHeight) / 2, cellWidth_ - 4, textHeight);
    painter.drawText(info, Qt::AlignHCenter | Qt::TextSingleLine,
                     metrics.elidedText(QString::fromStdString(texts.Info), Qt::ElideRight, info.width()));
    // The caption is under the bevel, on the view's background.
    painter.setPen(backColor_.lightness() <= 127 ? Qt::white : Qt::black);
    painter.drawText(QRect(0, bottom - 19 + (19 - textHeight) / 2, cellWidth_, textHeight),
                     Qt::AlignHCenter | Qt::TextSingleLine, QString::fromStdString(texts.Caption));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::red);
    painter.drawText(QPoint(2, 2 + QFontMetrics(bold).ascent()), QString::fromStdString(texts.Extension));
    painter.end();
    return cache_.Keep(key, 0, std::move(image));
}

void TQVImageListView::paintEvent(QPaintEvent*)
{
    if (DisablePaint)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), backColor_);
    if (!source_)
        return;
    int count = source_->Count();
    // Drawing stops at the last item, so the rest of a short last row keeps the background.
    for (int row = 0, index = topIndex_; row < rows_; ++row)
        for (int column = 0; column < columns_ && index < count; ++column, ++index)
            painter.drawImage(column * cellWidth_, row * cellHeight_, CellImage(index));
}

void TQVImageListView::Animate()
{
    if (!source_ || !isVisible())
        return;
    int count = source_->Count();
    for (int index = topIndex_; index < std::min(count, topIndex_ + columns_ * rows_); ++index)
        if (source_->IsAnimated(index)) {
            source_->NextFrame(index);
            InvalidateItem(index);
        }
}

void TQVImageListView::keyPressEvent(QKeyEvent* event)
{
    bool control = event->modifiers() & Qt::ControlModifier;
    int position = scrollBar_->value();
    switch (event->key()) {
    // Page keys move by the number of whole rows in view. Up and Down move one row and rely on
    // SetPosition to clamp.
    case Qt::Key_PageUp: SetPosition(position - rows_ > 0 ? position - rows_ : 0); break;
    case Qt::Key_PageDown: SetPosition(std::min(position + rows_, scrollBar_->maximum())); break;
    case Qt::Key_Up: SetPosition(position - 1); break;
    case Qt::Key_Down: SetPosition(position + 1); break;
    case Qt::Key_Home:
        if (!control)
            return QWidget::keyPressEvent(event);
        SetPosition(0);
        break;
    case Qt::Key_End:
        if (!control)
            return QWidget::keyPressEvent(event);
        SetPosition(scrollBar_->maximum());
        break;
    default: QWidget::keyPressEvent(event);
    }
}

void TQVImageListView::wheelEvent(QWheelEvent* event)
{
    int delta = event->angleDelta().y();
    // A sideways wheel or tilt is ignored so it can reach the parent. Any vertical turn moves
    // exactly one row, whatever its size.
    if (delta == 0) {
        event->ignore();
        return;
    }
    SetPosition(scrollBar_->value() + (delta > 0 ? -1 : 1));
    event->accept();
}

void TQVImageListView::SelectOnly(int index)
{
    int count = source_->Count();
    for (int i = topIndex_; i < std::min(count, topIndex_ + columns_ * rows_); ++i)
        if (i != index && source_->GetSelected(i)) {
            source_->SetSelected(i, false);
            InvalidateItem(i);
        }
    source_->UnselectAll();
    if (index < count) {
        source_->SetSelected(index, true);
        InvalidateItem(index);
    }
}

void TQVImageListView::SelectBlock(int anchor, int index)
{
    // The rectangle of rows and columns between the two items of the grid.
    int top = std::min(anchor, index) / columns_, bottom = std::max(anchor, index) / columns_;
    int left = std::min(anchor % columns_, index % columns_), right = std::max(anchor % columns_, index % columns_);
    // With 6 columns, anchor 2 and item 13, the block is rows 0 to 2 and columns 1 to 2. Items 1,
    // 2, 7, 8, 13 and 14 end up selected and every other item unselected; only items whose state
    // changes are repainted.
    for (int i = 0; i < source_->Count(); ++i) {
        int row = i / columns_, column = i % columns_;
        bool inside = row >= top && row <= bottom && column >= left && column <= right;
        if (source_->GetSelected(i) != inside) {
            source_->SetSelected(i, inside);
            InvalidateItem(i);
        }
    }
}

void TQVImageListView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (IsDragging) {
        IsDragging = false;
        return;
    }
    setFocus();
    if (!source_ || source_->Count() == 0)
        return;
    QPoint point = event->position().toPoint();
    int column = point.x() / cellWidth_, row = point.y() / cellHeight_;
    // Negative coordinates are tested separately because integer division rounds toward zero, so
    // -5 / 80 would give column 0. A point outside whole cells clears the anchor and leaves the
    // selection alone.
    if (point.x() < 0 || point.y() < 0 || column >= columns_ || row >= rows_) {
        currentSelected_ = -1;
        return;
    }
    int index = row * columns_ + column + topIndex_, count = source_->Count();
    Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl toggles one existing item. Shift without an anchor acts as a plain click. Shift with an
    // anchor selects the block from it, and a click past the last item counts as the last item.
    if (modifiers & Qt::ControlModifier) {
        if (index < count) {
            source_->SetSelected(index, !source_->GetSelected(index));
            InvalidateItem(index);
        }
    } else if (!(modifiers & Qt::ShiftModifier) || currentSelected_ < 0) {
        SelectOnly(index);
    } else {
        SelectBlock(currentSelected_, std::min(index, count - 1));
    }
    // The clicked item becomes the anchor for the next Shift-click, or there is none when the cell
    // was empty.
    currentSelected_ = index < count ? index : -1;
    emit SelectedChange();
}
