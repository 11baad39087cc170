/*
 * Runs the icon editor pane: a row of tool buttons, a combo box of the icon's pages and a fixed
 * teal panel holding a label that shows the selected page. Each combo item keeps its page index as
 * data; SelectedPage returns it and every command acts on it. FillList refills the list and shows
 * the first page. Commands that change the icon refill or redraw the view, then call OnIconChanged
 * or OnIconRepaint. Releasing the mouse on the page label picks the pixel whose colour becomes
 * transparent.
 */
#include "editor/ui/frmIconProp.h"

#include "convert/SaveAsFile.h"
#include "convert/ui/FileFilter.h"
#include "editor/PageList.h"
#include "editor/PageSave.h"
#include "editor/PageView.h"
#include "editor/ui/frmConvertFormat.h"
#include "icon/ui/BitmapImage.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TfrmIconProp::TfrmIconProp(const TIconIO& io, QWidget* parent) : QWidget(parent), io_(io)
{
    setWindowTitle("Icon Properties");
    deleteFormat_ = new QAction(style()->standardIcon(QStyle::SP_TrashIcon), "Delete image format", this);
    deleteFormat_->setObjectName("atDeleteFormat");
    connect(deleteFormat_, &QAction::triggered, this, &TfrmIconProp::DeleteFormat);

    auto* saveMenu = new QMenu(this);
    const char* saveNames[] = {"atTool_SaveICO", "atTool_SaveBMP", "atTool_SaveJPG", "atTool_SavePNG"};
    const char* saveCaptions[] = {"Save as &ICO...", "Save as &BMP...", "Save as &JPG...", "Save as &PNG..."};
    // Menu index i carries tag i + 1, matching SavePage: 1 ICO, 2 BMP, 3 JPG, 4 PNG.
    for (int i = 0; i < 4; ++i) {
        saveActions_[i] = saveMenu->addAction(saveCaptions[i]);
        saveActions_[i]->setObjectName(saveNames[i]);
        saveActions_[i]->setData(i + 1); // the tag
        connect(saveActions_[i], &QAction::triggered, this, [this, i] { SavePage(i + 1); });
    }

    // The first button is the delete action's.
    const std::pair<QStyle::StandardPixmap, const char*> buttons[] = {
        {},
        {QStyle::SP_DialogResetButton, "Make icon transparent"},
        {QStyle::SP_FileDialogNewFolder, "Create new icon format from currently icon format "},
        {QStyle::SP_DialogSaveButton, "Save currently page to file"}};
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(1);
    // Button 0 takes the delete action, so it shares that action's icon, tip and enabled state.
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QToolButton(this);
        buttons_[i]->setAutoRaise(true);
        if (i == 0) {
            buttons_[i]->setDefaultAction(deleteFormat_);
        } else {
            buttons_[i]->setIcon(style()->standardIcon(buttons[i].first));
            buttons_[i]->setToolTip(buttons[i].second);
        }
        bar->addWidget(buttons_[i]);
    }
    bar->addStretch();
    // The toolbar button uses the colour of the page's top-left pixel.
    connect(buttons_[1], &QToolButton::clicked, this, [this] { MakeTransparent(0, 0); });
    connect(buttons_[2], &QToolButton::clicked, this, &TfrmIconProp::ConvertFormat);
    // The menu opens at the button's bottom-left corner.
    connect(buttons_[3], &QToolButton::clicked, this, [this, saveMenu] {
        saveMenu->exec(buttons_[3]->mapToGlobal(QPoint(0, buttons_[3]->height())));
    });

    formats_ = new QComboBox(this);
    formats_->setObjectName("combFormats");
    // activated fires only on a user's choice, so FillList calls ShowPage itself after setting the
    // index.
    connect(formats_, &QComboBox::activated, this, &TfrmIconProp::ShowPage);

    panel_ = new QFrame(this);
    panel_->setFixedSize(kPageViewSide, kPageViewSide);
    panel_->setAutoFillBackground(true);
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, QColor(kPageViewColor.R, kPageViewColor.G, kPageViewColor.B));
    panel_->setPalette(palette);
    imgFormat_ = new QLabel(panel_);
    imgFormat_->setObjectName("imgFormat");
    imgFormat_->setCursor(Qt::CrossCursor);
    // The label has no size until a page is shown and placed by ShowPage.
    imgFormat_->resize(0, 0);
    // The filter catches clicks on the page for MakeTransparent.
    imgFormat_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(bar);
    layout->addWidget(formats_);
    layout->addWidget(panel_, 0, Qt::AlignHCenter);
    layout->addStretch();
    // With no icon yet, delete and save start disabled.
    UpdateActions();
}

QAction* TfrmIconProp::Action(const char* name) const
{
    return findChild<QAction*>(name);
}

void TfrmIconProp::SetIcon(TQVIcon* icon)
{
    icon_ = icon;
    // With a null icon the list is emptied but the label keeps its last picture.
    formats_->clear();
    if (icon_)
        FillList();
    UpdateActions();
}

void TfrmIconProp::FillList()
{
    formats_->clear();
    for (const TPageEntry& entry : ListPages(*icon_))
        formats_->addItem(QString::fromStdString(entry.Text), entry.Page);
    // Selecting index 0 through setCurrentIndex does not emit activated, hence the direct
    // ShowPage.
    formats_->setCurrentIndex(formats_->count() > 0 ? 0 : -1);
    ShowPage();
    UpdateActions();
}

int TfrmIconProp::SelectedPage() const
{
    if (!icon_ || formats_->count() == 0 || formats_->currentIndex() < 0)
        return -1;
    // The item's data, not the combo index, is the page number, since ListPages sets the order of
    // the entries.
    return formats_->currentData().toInt();
}

void TfrmIconProp::ShowPage()
{
    int page = SelectedPage();
    if (page < 0)
        return;
    // Drawn for the screen's pixels and shown at the page's size in the view.
    qreal scale = imgFormat_->devicePixelRatioF();
    const TIconPage& entry = icon_->Resource().Pages[std::size_t(page)];
    TShownPage size = ShownSize(entry.Width, entry.Height);
    // Rendered at device pixels and tagged with the ratio, so a 2x screen shows a 64 x 64 image in
    // the label's 32 x 32.
    QImage shown = ToQImage(RenderPage(*icon_, page, scale));
    shown.setDevicePixelRatio(scale);
    imgFormat_->setPixmap(QPixmap::fromImage(shown));
    // Centres the page in the 130-pixel panel: a 128-wide page gets left 1, a 32-wide page (130 -
    // 32) / 2 = 49.
    int left = int(std::lround((kPageViewSide - size.Width) / 2.0));
    int top = int(std::lround((kPageViewSide - size.Height) / 2.0));
    imgFormat_->setGeometry(left, top, size.Width, size.Height);
}

void TfrmIconProp::UpdateActions()
{
    int pages = icon_ ? icon_->ImageCount() : 0;
    // Deleting needs at least two pages, so the icon is never left with none.
    deleteFormat_->setEnabled(pages > 1);
    buttons_[3]->setEnabled(pages > 0);
    for (QAction* action : saveActions_)
        action->setEnabled(pages > 0);
}

void TfrmIconProp::DeleteFormat()
{
    int page = SelectedPage();
    if (page < 0 || icon_->ImageCount() <= 1)
        return;
    // Yes is the default; No and Cancel both leave the page in place.
    if (QMessageBox::question(this, "Confirm", "Are you sure you want remove this format?",
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes) !=
        QMessageBox::Yes)
        return;
    icon_->DeleteImage(page);
    // After a deletion the first page is selected again.
    FillList();
    if (OnIconChanged)
        OnIconChanged(*this);
}

void TfrmIconProp::MakeTransparent(int x, int y)
{
    int page = SelectedPage();
    if (page < 0)
        return;
    icon_->MakeTransparent(page, x, y);
    ShowPage();
    if (OnIconRepaint)
        OnIconRepaint(*this);
}

void TfrmIconProp::ConvertFormat()
{
    int page = SelectedPage();
    if (page < 0)
        return;
    const TIconPage& entry = icon_->Resource().Pages[std::size_t(page)];
    int width = entry.Width, height = entry.Height, bitCount = entry.BitCount;
    if (!ExecuteConvertFormat(this, *icon_, width, height, bitCount))
        return;
    // OnIconChanged follows a confirmed conversion whether or not the page was added.
    if (icon_->AddConvertedImage(page, width, height, bitCount))
        FillList();
    else
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(icon_->LastError()));
    if (OnIconChanged)
        OnIconChanged(*this);
}

void TfrmIconProp::SavePage(int tag)
{
    int page = SelectedPage();
    if (page < 0)
        return;
    const TSaveAsFormat& format = SaveAsFormat(tag);
    QFileDialog dialog(this, "Save image page to file");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilter(format.Filter));
    dialog.setDefaultSuffix(format.Extension);
    // Cancel, or a dialog that returns no file, saves nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    std::string error;
    // SavePageToFile leaves error empty when no exporter has the extension, and then no message is
    // shown.
    if (!SavePageToFile(*icon_, page, io_, format.Extension, dialog.selectedFiles().first().toStdString(), error) &&
        !error.empty())
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
}

bool TfrmIconProp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgFormat_ && event->type() == QEvent::MouseButtonRelease) {
        // The position is in label coordinates, and the label is exactly the shown page's size.
        QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        int page = SelectedPage();
        if (page >= 0 && imgFormat_->rect().contains(point)) {
            int x = point.x(), y = point.y();
            // Maps to page pixels before use: on a 256 x 256 page shown at 128, a click at (64,
            // 10) picks (128, 20).
            ViewToPage(*icon_, page, x, y);
            MakeTransparent(x, y);
        }
    }
    // The event is passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}
