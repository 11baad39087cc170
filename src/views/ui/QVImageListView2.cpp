/*
 * Shows the items of a TQVImageList2 in a scroll area whose cell positions, scroll range and hit
 * tests all come from layout_. The vertical bar and layout_ are kept in step through
 * UpdateScrollBar and Scroll. Painting draws only the cells in view, taking each from cache_ by
 * item key and view mode. The mouse and keys change the selection through the source, and a second
 * click on the anchor's caption opens the line edit; CommitEdit or Escape closes it. Drags of
 * selected items leave as TIconDragData, and drops become DropFiles or DropIcons.
 */
#include "views/ui/QVImageListView2.h"

#include "icon/ui/BitmapImage.h"
#include "views/ui/IconDragData.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {
// TColor keeps red in the low byte, then green, then blue in bits 16 to 23.
QColor FromColor(TColor colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }
}

QColor ReadableOn(const QColor& background)
{
    // The colour is packed the same way for CaptionColorOn, and its answer is unpacked again.
    return FromColor(CaptionColorOn(TColor(background.red() | background.green() << 8 | background.blue() << 16)));
}

// Only the vertical bar exists, and it appears when the range is above 0. The line edit lives on
// the viewport so it scrolls with the cells. The event filter gives this view its Enter and Escape
// keys.
TQVImageListView2::TQVImageListView2(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setPageStep(1);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    edit_ = new QLineEdit(viewport());
    edit_->setFrame(false);
    edit_->hide();
    edit_->installEventFilter(this);
    setAcceptDrops(true);
}

// Any edit in progress is dropped, not committed, because its index may not exist in the new
// source.
void TQVImageListView2::SetSource(TQVImageList2* source)
{
    source_ = source;
    layout_.SetSource(source);
    currentSelected_ = -1;
    editIndex_ = -1;
    edit_->hide();
    Refresh();
}

bool TQVImageListView2::IsEditing() const { return edit_->isVisible(); }

int TQVImageListView2::LayoutWidth() const
{
    // The scroll bar's width counts whether or not it shows, so cells do not jump.
    int width = viewport()->width();
    // Qt narrows the viewport when the bar shows, so subtracting the bar's width when it is hidden
    // gives the same width either way: 500 - 16 = 484 in both cases.
    if (!verticalScrollBar()->isVisible())
        width -= verticalScrollBar()->sizeHint().width();
    return width;
}

void TQVImageListView2::Refresh()
{
    // Without a source, only Refreshed is emitted.
    if (source_) {
        layout_.SetViewSize(LayoutWidth(), viewport()->height());
        layout_.Recalc();
        cache_.Clear();
        UpdateScrollBar();
        viewport()->update();
    }
    emit Refreshed();
}

void TQVImageListView2::UpdateScrollBar()
{
    // setValue makes Qt call scrollContentsBy; the flag keeps that call from feeding the value
    // back into layout_.
    updatingScrollBar_ = true;
    int maximum = layout_.ScrollMax();
    verticalScrollBar()->setRange(0, std::max(0, maximum));
    verticalScrollBar()->setValue(layout_.TopRow());
    // A click in the trough moves a page, as Page Down does.
    verticalScrollBar()->setPageStep(std::max(1, layout_.VisibleRows()));
    updatingScrollBar_ = false;
}

void TQVImageListView2::resizeEvent(QResizeEvent* event)
{
    // Resizing lays the cells out again but keeps cached renderings, since the cell sizes do not
    // change.
    QAbstractScrollArea::resizeEvent(event);
    layout_.SetViewSize(LayoutWidth(), viewport()->height());
    layout_.Recalc();
    UpdateScrollBar();
}

void TQVImageListView2::scrollContentsBy(int, int)
{
    // Only the bar's absolute value is used; dx and dy are ignored.
    if (!updatingScrollBar_)
        Scroll(TGridLayout::scPosition, verticalScrollBar()->value());
}

void TQVImageListView2::Scroll(TGridLayout::TScrollCode code, int position)
{
    // The layout reports whether the top moved, and only then is the view repainted. The bar is
    // re-synced either way, so it snaps back to the layout's clamped top.
    if (layout_.Scroll(code, position))
        viewport()->update();
    UpdateScrollBar();
}

void TQVImageListView2::ScrollTo(int where)
{
    layout_.ScrollTo(where);
    UpdateScrollBar();
    viewport()->update();
}

const QImage& TQVImageListView2::CellImage(int index)
{
    // Rendered for the screen's pixels, so that a dense screen shows them sharp.
    qreal scale = viewport()->devicePixelRatioF();
    if (scale != cacheScale_) {
        cache_.Clear();
        cacheScale_ = scale;
    }
    TCellKey key = source_->CellKey(index);
    // The view mode is part of the cache key, so one item keeps separate renderings per mode.
    int mode = source_->GetViewMode();
    if (const QImage* kept = cache_.Find(key, mode))
        return *kept;
    TItemMetrics metrics = source_->GetItemMetrics(index);
    int width = std::max(metrics.CellWidth, 1), height = std::max(metrics.CellHeight, 1);
    // The bitmap has device pixels and the source draws at that scale: a 96x120 cell at ratio 1.5
    // is 144x180.
    TBitmap cell(int(std::lround(width * scale)), int(std::lround(height * scale)), TPixelFormat::pf32bit);
    source_->DrawCell(cell, index, scale);
    QImage image = ToQImage(cell).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return cache_.Keep(key, mode, std::move(image));
}

void TQVImageListView2::DrawCaption(QPainter& painter, int index, int x, int y)
{
    TRect area = source_->CaptionArea(index, x, y);
    QString text = QString::fromStdString(source_->GetCaption(index));
    QFontMetrics metrics(font());
    int available = area.Width(), width = metrics.horizontalAdvance(text);
    if (width > available && width > 0) {
        // Cut, not elided: as many characters as the width allows, in proportion.
        text = text.left(int(qint64(available) * text.size() / width));
        width = available;
    }
    QRect box(area.Left + (available - width) / 2, area.Top, width, metrics.height());
    bool selected = source_->GetSelected(index);
    QColor highlight = palette().color(QPalette::Highlight);
    // The caption box is only as wide as its text, centred in the area, on the highlight colour
    // when selected and the source's back colour otherwise.
    painter.fillRect(box, selected ? highlight : FromColor(source_->BackColor()));
    painter.setPen(selected ? ReadableOn(highlight) : FromColor(source_->CaptionColor()));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void TQVImageListView2::paintEvent(QPaintEvent*)
{
    if (DisablePaint || !source_)
        return;
    // This is set before any drawing, so HasPainted turns true at the first paint with a source.
    painted_ = true;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), FromColor(source_->BackColor()));
    std::vector<TGridLayout::TCell> cells = layout_.VisibleCells();
    bool editInView = false;
    for (const TGridLayout::TCell& cell : cells) {
        painter.drawImage(cell.X, cell.Y, CellImage(cell.Index));
        // In a readonly view the edited cell is drawn as a normal caption.
        bool editing = cell.Index == editIndex_ && !(Options & voReadonly);
        if (!editing) {
            DrawCaption(painter, cell.Index, cell.X, cell.Y);
            continue;
        }
        TRect frame = source_->CaptionArea(cell.Index, cell.X, cell.Y);
        painter.setPen(Qt::black);
        painter.drawRect(frame.Left, frame.Top, frame.Width(), frame.Height());
        TRect box = source_->EditBoxArea(cell.Index, cell.X, cell.Y);
        // The edit follows its cell on every paint; it is shown and focused only when it first
        // appears.
        edit_->setGeometry(box.Left, box.Top, box.Width(), box.Height());
        if (!edit_->isVisible()) {
            edit_->show();
            edit_->setFocus();
        }
        editInView = true;
    }
    // When the edited cell scrolls out of view the edit hides, but editIndex_ stays, so scrolling
    // back shows it again with its text.
    if (edit_->isVisible() && !editInView)
        edit_->hide();
    // The band is drawn last, on top of the cells.
    if (rubberBand_) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(BandRect());
    }
}

QImage TQVImageListView2::Picture() const
{
    return viewport()->grab().toImage();
}

void TQVImageListView2::InvalidateItem(int index)
{
    int x = 0, y = 0;
    // Cells with no position from the layout are not repainted.
    if (!source_ || !layout_.ItemPosition(index, x, y))
        return;
    TItemMetrics metrics = source_->GetItemMetrics(index);
    viewport()->update(x, y, metrics.CellWidth, metrics.CellHeight);
}

void TQVImageListView2::keyPressEvent(QKeyEvent* event)
{
    bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp: Scroll(TGridLayout::scPageUp); break;
    case Qt::Key_PageDown: Scroll(TGridLayout::scPageDown); break;
    case Qt::Key_Up: Scroll(TGridLayout::scLineUp); break;
    case Qt::Key_Down: Scroll(TGridLayout::scLineDown); break;
    case Qt::Key_Home:
        if (!control)
            return QAbstractScrollArea::keyPressEvent(event);
        Scroll(TGridLayout::scTop);
        break;
    case Qt::Key_End:
        if (!control)
            return QAbstractScrollArea::keyPressEvent(event);
        Scroll(TGridLayout::scBottom);
        break;
    case Qt::Key_F10:
        // Only plain Shift+F10 opens the menu. It then falls through to the Menu key, and a
        // keyboard context menu event is sent straight to contextMenuEvent.
        if (event->modifiers() != Qt::ShiftModifier)
            return QAbstractScrollArea::keyPressEvent(event);
        [[fallthrough]];
    case Qt::Key_Menu: {
        QPoint point = KeyboardMenuPoint();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, point, viewport()->mapToGlobal(point), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        break;
    }
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

QPoint TQVImageListView2::KeyboardMenuPoint() const
{
    int x = 0, y = 0;
    // With no anchor, or no position for it, the menu point is the view's corner.
    if (!source_ || currentSelected_ < 0 || !layout_.ItemPosition(currentSelected_, x, y))
        return {0, 0};
    TItemMetrics metrics = source_->GetItemMetrics(currentSelected_);
    // The menu point is the cell's horizontal middle and the middle of its image, 2 pixels below
    // the cell's top.
    return {x + metrics.CellWidth / 2, y + 2 + metrics.ImageHeight / 2};
}

void TQVImageListView2::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click reaches here from the viewport, in its coordinates; the platform's
    // keyboard request carries the pointer's place, so the anchor's place is taken.
    bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    emit ContextMenu(keyboard ? KeyboardMenuPoint() : event->pos(), keyboard);
    event->accept();
}

void TQVImageListView2::wheelEvent(QWheelEvent* event)
{
    // Sideways wheels and tilts move no row.
    int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    // Each vertical wheel event moves exactly one line, whatever its size.
    Scroll(delta > 0 ? TGridLayout::scLineUp : TGridLayout::scLineDown);
    event->accept();
}

void TQVImageListView2::mousePressEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !source_)
        return;
    event->accept();
    // Every left press starts clean: no drag, no band and no drag started.
    prepareDrag_ = false;
    rubberBand_ = false;
    dragStarted_ = false;
    QPoint point = event->position().toPoint();
    TGridLayout::TPart part;
    int hit = layout_.ItemAt(point.x(), point.y(), part);
    // With multi-selection on and items present, a press that misses every item, or lands on the
    // ptCell part, starts a rubber band instead of a drag.
    if ((hit < 0 || part == TGridLayout::ptCell) && source_->Count() > 0 && (Options & voMultiSelect)) {
        rubberBand_ = true;
        bandAnchor_ = bandPoint_ = point;
        return;
    }
    // Otherwise a drag is prepared whenever icons are selected and voDragOut is set;
    // mouseMoveEvent starts it.
    if (source_->SelectedCount() > 0 && (Options & voDragOut)) {
        prepareDrag_ = true;
        pressPoint_ = point;
        setFocus();
    }
}

void TQVImageListView2::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseMoveEvent(event);
    event->accept();
    QPoint moved = event->position().toPoint() - pressPoint_;
    // The drag starts after more than 10 pixels of movement on either axis with the left button
    // held. dragStarted_ is set first so the release that follows the blocking drag is skipped.
    if (prepareDrag_ && !dragStarted_ && (event->buttons() & Qt::LeftButton) &&
        (std::abs(moved.x()) > 10 || std::abs(moved.y()) > 10)) {
        dragStarted_ = true;
        StartDrag();
        return;
    }
    if (!rubberBand_)
        return;
    bandPoint_ = event->position().toPoint();
    viewport()->update();
}

void TQVImageListView2::SelectOnly(int index)
{
    // This works like the grid view's SelectOnly, but the index must be an existing item.
    for (const TGridLayout::TCell& cell : layout_.VisibleCells())
        if (cell.Index != index && source_->GetSelected(cell.Index)) {
            source_->SetSelected(cell.Index, false);
            InvalidateItem(cell.Index);
        }
    source_->UnselectAll();
    source_->SetSelected(index, true);
    InvalidateItem(index);
}

QRect TQVImageListView2::BandRect() const
{
    // Not QRect::normalized(): it moves both edges of a band dragged up or left inwards.
    return QRect(QPoint(std::min(bandAnchor_.x(), bandPoint_.x()), std::min(bandAnchor_.y(), bandPoint_.y())),
                 QPoint(std::max(bandAnchor_.x(), bandPoint_.x()), std::max(bandAnchor_.y(), bandPoint_.y())));
}

void TQVImageListView2::HideEdit() { edit_->hide(); }

void TQVImageListView2::CommitEdit()
{
    // An out-of-range index only clears the edit state.
    if (!source_ || editIndex_ < 0 || editIndex_ >= source_->Count()) {
        editIndex_ = -1;
        return;
    }
    int index = editIndex_;
    // editIndex_ is cleared before the repaint, so the next paint finds no edited cell and hides
    // the line edit. The caption changes only when the text differs.
    editIndex_ = -1;
    std::string text = edit_->text().toStdString();
    if (text != source_->GetCaption(index)) {
        source_->SetCaption(index, text);
        InvalidateItem(index);
    }
    viewport()->update();
}

void TQVImageListView2::BeginEdit(int index, bool repaint)
{
    editIndex_ = index;
    edit_->setText(QString::fromStdString(source_->GetCaption(index)));
    edit_->selectAll();
    edit_->show();
    edit_->setFocus();
    if (repaint)
        InvalidateItem(index);
}

void TQVImageListView2::ClickAt(QPoint point)
{
    // The release reports no buttons still held and no modifiers, so it selects as a plain click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), viewport()->mapToGlobal(QPointF(point)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}

void TQVImageListView2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press acts as a press; it was on an item when a drag may start.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && prepareDrag_)
        emit ItemDoubleClicked();
}

void TQVImageListView2::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseReleaseEvent(event);
    event->accept();
    // A release that ended a drag changes no selection.
    if (dragStarted_) {
        dragStarted_ = false;
        return;
    }
    QPoint point = event->position().toPoint();
    bool bandEnded = false;
    if (rubberBand_) {
        bandPoint_ = point;
        rubberBand_ = false;
        bandEnded = true;
        viewport()->update();
    }
    setFocus();
    if (!source_ || source_->Count() == 0)
        return;
    TGridLayout::TPart part;
    int hit = layout_.ItemAt(point.x(), point.y(), part);
    // A release over no item clears the anchor, even at the end of a band.
    if (hit < 0) {
        currentSelected_ = -1;
        return;
    }
    bool control = event->modifiers() & Qt::ControlModifier, shift = event->modifiers() & Qt::ShiftModifier;
    // A band that moved selects by its rectangle; layout_ returns the items it changed, and only
    // those are repainted.
    if (bandEnded && bandPoint_ != bandAnchor_) {
        QRect band = BandRect();
        for (int index : layout_.SelectByRect(*source_, {band.left(), band.top(), band.right(), band.bottom()}))
            InvalidateItem(index);
        HideEdit();
    } else if (!control) {
        if (!shift || currentSelected_ < 0) {
            // A second plain click on the anchor's caption, in an editable view and not already
            // editing that item, opens the editor without repainting. Any other plain click closes
            // the editor.
            if (!(Options & voReadonly) && hit == currentSelected_ && editIndex_ != hit && part == TGridLayout::ptCaption)
                BeginEdit(hit, false);
            else
                HideEdit();
            SelectOnly(hit);
        } else if (Options & voMultiSelect) {
            for (int index : layout_.SelectBlock(*source_, currentSelected_, hit))
                InvalidateItem(index);
            HideEdit();
        }
    } else if (Options & voMultiSelect) {
        source_->SetSelected(hit, !source_->GetSelected(hit));
        InvalidateItem(hit);
        HideEdit();
    }
    currentSelected_ = hit < source_->Count() ? hit : -1;
    // If the click left the edit hidden, its text is committed; an edit just opened by BeginEdit
    // is not.
    if (!edit_->isVisible())
        CommitEdit();
    emit SelectedChange();
}

bool TQVImageListView2::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are handled on release, and returning true keeps the line edit from seeing them.
    if (watched == edit_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CommitEdit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            int index = editIndex_;
            edit_->hide();
            editIndex_ = -1;
            // Escape drops the text and repaints the cell if its index is at or after the layout's
            // top.
            if (index >= layout_.TopIndex())
                InvalidateItem(index);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

QMimeData* TQVImageListView2::MakeDragData() const
{
    if (!source_ || source_->SelectedCount() == 0)
        return nullptr;
    std::unique_ptr<TDragFiles> files = source_->DragSelected();
    if (!files || files->IsEmpty())
        return nullptr;
    // The data holds this grid so a drop target can tell where the icons came from.
    return new TIconDragData(std::move(files), this);
}

void TQVImageListView2::StartDrag()
{
    QMimeData* data = MakeDragData();
    if (!data)
        return;
    // Qt owns the drag from here and destroys it, with the data and its files, when
    // the drag is over; a target on another connection may still ask after exec.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void TQVImageListView2::dragEnterEvent(QDragEnterEvent* event)
{
    dragKept_ = false;
    auto* icons = qobject_cast<const TIconDragData*>(event->mimeData());
    // Icons dragged from this same grid are refused. With voDragEnter, drags without URLs are
    // refused too. dragKept_ carries the answer to the move and drop events.
    if ((icons && icons->IsFrom(this)) || ((Options & voDragEnter) && !event->mimeData()->hasUrls())) {
        event->ignore();
        return;
    }
    dragKept_ = true;
    // The files are only read: never ask the source to move (and so delete) them.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TQVImageListView2::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dragKept_) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!(Options & voDragSelect) || !source_)
        return;
    TGridLayout::TPart part;
    QPoint point = event->position().toPoint();
    int hit = layout_.ItemAt(point.x(), point.y(), part);
    // With voDragSelect, the item under the pointer becomes the only selection on each move.
    if (hit >= 0) {
        SelectOnly(hit);
        emit SelectedChange();
    }
}

void TQVImageListView2::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragKept_ = false;
    QAbstractScrollArea::dragLeaveEvent(event);
}

void TQVImageListView2::dropEvent(QDropEvent* event)
{
    if (!dragKept_) {
        event->ignore();
        return;
    }
    dragKept_ = false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    auto* icons = qobject_cast<const TIconDragData*>(event->mimeData());
    // Icons from the grid named by TakesIconsFrom are taken as icons; everything else is read as
    // URLs.
    if (icons && icons->IsFrom(TakesIconsFrom)) {
        emit DropIcons(); // no files needed: the icons are at hand
        return;
    }
    QStringList files;
    // Only local files are passed on, in the drag's order, and nothing is emitted when none are
    // left.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile());
    if (!files.isEmpty())
        emit DropFiles(files);
}
