/*
 * Shows a caller-owned list of web pictures as animated thumbnails, lets the user narrow it by
 * type and size, delete or select entries, and turns the list into icons appended to a
 * caller-owned target. The dialog only borrows the config, the picture list and the icon list by
 * reference. It owns the view and a loader that fills the list in the background and reports each
 * batch through Loaded. Every change to the list or its filter ends in UpdateActions, which keeps
 * the commands in step with the list's counts.
 */
#include "net/ui/frmImpWebPage.h"

#include "app/ui/ActionIcons.h"
#include "app/Config.h"
#include "views/ui/ImageFileLoader.h"
#include "views/ui/QVImageListView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TfrmImpWebPage::TfrmImpWebPage(TConfig& config, TQVImageFileList& images, TQVIconList& target, QWidget* parent)
    : QDialog(parent), config_(config), images_(images), target_(target)
{
    setObjectName("frmImpWebPage");
    setWindowTitle("Extract icons ");
    resize(640, 480);

    atExtract = new QAction("Cr&eate icons", this);
    atExtract->setObjectName("atExtract");
    atDelete = new QAction("&Delete", this);
    atDelete->setObjectName("atDelete");
    atDelete->setShortcut(QKeySequence::Delete);
    atSelectAll = new QAction("Select &All", this);
    atSelectAll->setObjectName("atSelectAll");
    atSelectAll->setShortcut(QKeySequence::SelectAll);
    // Delete and Select All fire only while focus is inside this dialog, so their keys are not
    // taken from other windows.
    for (QAction* action : {atDelete, atSelectAll})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The actions are added to the dialog itself. With the context above, their shortcuts then
    // work wherever focus is in the dialog, not only on the tool bar.
    addActions({atDelete, atSelectAll});
    SetActionIcons({atExtract, atDelete, atSelectAll});

    auto* toolBar = new QToolBar(this);
    toolBar->addWidget(new QLabel("Image type:", toolBar));
    combType = new QComboBox(toolBar);
    combType->setObjectName("combType");
    // The row number is what ApplyFilter passes on, so the rows must stay in the order of
    // WebImageTypes; the same holds for the size rows and WebImageSizes.
    for (const char* type : WebImageTypes())
        combType->addItem(type);
    toolBar->addWidget(combType);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel("Image size:", toolBar));
    combSize = new QComboBox(toolBar);
    combSize->setObjectName("combSize");
    for (const TWebImageSize& size : WebImageSizes())
        combSize->addItem(size.Name);
    toolBar->addWidget(combSize);
    toolBar->addSeparator();
    toolBar->addAction(atDelete);
    toolBar->addAction(atSelectAll);

    view_ = new TQVImageListView(this);
    view_->setObjectName("ImageView");
    view_->SetBackColor(QColor(128, 128, 128));

    ckClose = new QCheckBox("Close [ Extract icons from Web Pages ] window", this);
    ckClose->setObjectName("ckClose");
    // The button copies the action's icon and text but is not bound to it. Clicks reach the action
    // through a connection below, and UpdateActions copies its enabled state by hand.
    btnExtract = new QPushButton(atExtract->icon(), atExtract->text(), this);
    btnExtract->setDefault(true);
    btnCancel = new QPushButton("&Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ckClose);
    buttons->addStretch();
    buttons->addWidget(btnExtract);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    // activated fires only on a user choice, not on setCurrentIndex, so the opening selection
    // below does not run the filter.
    connect(combType, &QComboBox::activated, this, &TfrmImpWebPage::ApplyFilter);
    connect(combSize, &QComboBox::activated, this, &TfrmImpWebPage::ApplyFilter);
    connect(atExtract, &QAction::triggered, this, &TfrmImpWebPage::Extract);
    connect(atDelete, &QAction::triggered, this, &TfrmImpWebPage::Delete);
    connect(atSelectAll, &QAction::triggered, this, &TfrmImpWebPage::SelectAll);
    connect(btnExtract, &QPushButton::clicked, atExtract, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(view_, &TQVImageListView::SelectedChange, this, &TfrmImpWebPage::UpdateActions);

    // Opening: the first entries chosen, the setting shown, the list in the view.
    combType->setCurrentIndex(0);
    combSize->setCurrentIndex(0);
    ckClose->setChecked(config_.GetBool("ImportWeb", "CloseAfterExtract"));
    // Set before SetSource, so the view receives a list whose filter is already in its opening
    // state.
    images_.SetFilter(false, "", 0, 0);
    view_->SetSource(&images_);
    view_->SetAnimate(true);
    // Start is called only after Loaded is connected, so no batch goes unreported; the destructor
    // deletes the loader explicitly.
    loader_ = new TImageFileLoader(images_, this);
    connect(loader_, &TImageFileLoader::Loaded, this, [this] {
        // Count may have grown, so the view is told its items changed and the commands are checked
        // again.
        view_->ItemsChanged();
        UpdateActions();
    });
    loader_->Start();
    // Sets the commands for the list as it stands before any Loaded signal, e.g. Create icons is
    // disabled while the count is zero.
    UpdateActions();
}

TfrmImpWebPage::~TfrmImpWebPage()
{
    // The loader goes first, while the list it fills is still listed in the view.
    delete loader_;
    // Detaches the view from the caller's list; the view itself is deleted later, together with
    // the dialog's children.
    view_->SetSource(nullptr);
}

void TfrmImpWebPage::done(int result)
{
    // Runs on accept, Cancel, Escape and closing the window alike, so the check box is saved
    // however the dialog ends.
    config_.SetBool("ImportWeb", "CloseAfterExtract", ckClose->isChecked());
    QDialog::done(result);
}

void TfrmImpWebPage::UpdateActions()
{
    atDelete->setEnabled(images_.SelectedCount() > 0);
    // Extract needs at least one image; Delete needs at least one selected image.
    atExtract->setEnabled(images_.Count() > 0);
    btnExtract->setEnabled(atExtract->isEnabled());
}

void TfrmImpWebPage::ApplyFilter()
{
    ApplyWebImageFilter(images_, combType->currentIndex(), combSize->currentIndex());
    view_->Refresh();
    // A new filter can shorten the list, so the view starts again at the first item.
    view_->ScrollTo(0);
    UpdateActions();
}

void TfrmImpWebPage::Delete()
{
    if (images_.SelectedCount() == 0)
        return;
    images_.RemoveSelected();
    // Reapplying the filter refreshes the view, scrolls it to the top and checks the commands
    // again after the removal.
    ApplyFilter();
}

void TfrmImpWebPage::SelectAll()
{
    images_.SelectAll();
    // Selecting changes no items, so a repaint is enough and no Refresh is needed.
    view_->update();
    UpdateActions();
}

void TfrmImpWebPage::Extract()
{
    if (images_.Count() == 0) {
        QMessageBox::information(this, windowTitle(), "No images");
        return;
    }
    std::string error;
    // created counts the icons made, and error is filled only on failure. An error takes
    // precedence over the zero-count message.
    int created = CreateIconsFromImages(images_, target_, error);
    if (!error.empty())
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
    else if (created == 0)
        QMessageBox::information(this, windowTitle(), "Cannot find any icons");
    // Every path past the empty-list check closes as accepted, including an error or zero icons,
    // so the caller gets true.
    accept();
}

bool CreateIconsFromWebImages(QWidget* parent, TConfig& config, TQVImageFileList& images, TQVIconList& target,
                              bool& closeAfterExtract)
{
    // The dialog lives on the stack through the modal run, so its check box can still be read
    // after exec returns.
    TfrmImpWebPage dialog(config, images, target, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only on an accepted close; otherwise the caller's value stays as it was.
    closeAfterExtract = dialog.ckClose->isChecked();
    return true;
}

bool CreateIconsFromWebImages(QWidget* parent, TConfig& config, const std::vector<std::filesystem::path>& files,
                              TQVIconList& target, bool& closeAfterExtract)
{
    TQVImageFileList images;
    for (const std::filesystem::path& file : files)
        images.AddPending(file, file.filename().string());
    return CreateIconsFromWebImages(parent, config, images, target, closeAfterExtract);
}
