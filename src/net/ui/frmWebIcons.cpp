/*
 * Lets the user browse an online index of icon libraries and icon websites, fetched from a chosen
 * server, and download and import the libraries. index_ holds the server, package and site arrays.
 * Each list row keeps only its position in one of those arrays, and the two delegates paint the
 * row from the index by that position, so every change to the index must be followed by refilling
 * the lists. The commands are QActions kept by name in actions_, and UpdateActions enables them
 * from the page shown and its selection. Files are fetched through the download dialog, and
 * closing saves the preview choice and the server list.
 */
#include "net/ui/frmWebIcons.h"

#include "app/ui/ActionIcons.h"
#include "app/Config.h"
#include "icon/ui/BitmapImage.h"
#include "net/ui/frmHttpGet.h"
#include "net/ui/frmProxy.h"
#include "net/ui/frmURL.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Each row stores its item's position in the index's arrays under this role, so rows can be sorted
// without losing which item they show.
constexpr int kPositionRole = Qt::UserRole;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The list's selection behind the owner-drawn rows.
void PaintBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    // Unselected rows keep the list's own background.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
}

QColor Grey(const QStyleOptionViewItem& option)
{
    // On a selected row both this and Ink return the highlight text colour, so text stays readable
    // on the highlight.
    return option.state & QStyle::State_Selected ? option.palette.highlightedText().color() : QColor(Qt::gray);
}

QColor Ink(const QStyleOptionViewItem& option)
{
    return option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                 : option.palette.text().color();
}

class TPackageDelegate : public QStyledItemDelegate {
public:
    explicit TPackageDelegate(TfrmWebIcons& window) : QStyledItemDelegate(&window), window_(window) {}

    // A fixed row height, which is what lets MakeList turn on uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 48}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The stored position, not the row number, picks the package, since the rows may be
        // sorted.
        const auto position = index.data(kPositionRole).value<qulonglong>();
        const TWebSplItem& item = window_.Index().Packages.Items[position];
        painter->save();
        PaintBackground(painter, option);
        // A 136 by 32 box, 4 pixels in and vertically centred. drawImage scales the picture into
        // it, so the 128 by 32 default is stretched slightly.
        QRect picture(option.rect.left() + 4, option.rect.center().y() - 15, 136, 32);
        painter->drawImage(picture, window_.PackagePicture(position));
        QFont bold = option.font;
        bold.setBold(true);
        // Three text lines share the row: for a 48 pixel row each line is at most (48 - 3) / 3 =
        // 15 pixels, or the font height if that is smaller.
        int line = std::min(QFontMetrics(option.font).height(), (option.rect.height() - 3) / 3);
        // QRect::right is left + width - 1, so text starts 4 + 135 + 10 = 149 pixels into the row;
        // the second column starts 90 pixels further.
        int x = picture.right() + 10, y = option.rect.top() + 1;
        auto write = [&](int left, int top, const QString& text) {
            painter->drawText(QRect(left, top, option.rect.right() - left, line), Qt::AlignVCenter, text);
        };
        painter->setFont(bold);
        painter->setPen(Ink(option));
        write(x, y, Text(item.Name));
        painter->setFont(option.font);
        painter->setPen(Grey(option));
        write(x, y + line, QString("Libraries: %1").arg(item.Libraries));
        write(x + 90, y + line, QString("Icons: %1").arg(item.Icons));
        // The size in kilobytes with two decimals, e.g. 20480 bytes gives " 20.00 k".
        write(x, y + 2 * line, QString::asprintf("Size: %6.2f k", item.FileSize / 1024.0));
        write(x + 90, y + 2 * line, QString("Date: %1").arg(Text(item.Date)));
        painter->restore();
    }

private:
    TfrmWebIcons& window_;
};

class TSiteDelegate : public QStyledItemDelegate {
public:
    explicit TSiteDelegate(TfrmWebIcons& window) : QStyledItemDelegate(&window), window_(window) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 54}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TWebIconWebItem& item = window_.Index().Sites.Items[index.data(kPositionRole).value<qulonglong>()];
        painter->save();
        PaintBackground(painter, option);
        // Four lines: a 54 pixel row gives (54 - 2) / 4 = 13 pixels each, unless the font is
        // smaller.
        int line = std::min(QFontMetrics(option.font).height(), (option.rect.height() - 2) / 4);
        int x = option.rect.left() + 4, y = option.rect.top() + 1;
        auto write = [&](int left, int top, const QString& text) {
            painter->drawText(QRect(left, top, option.rect.right() - left, line), Qt::AlignVCenter, text);
        };
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(Ink(option));
        write(x, y, Text(item.Name));
        painter->setFont(option.font);
        // The address is drawn blue like a link, except on a selected row.
        painter->setPen(option.state & QStyle::State_Selected ? Ink(option) : QColor(Qt::blue));
        write(x, y + line, Text(item.Url));
        painter->setPen(Grey(option));
        write(x, y + 2 * line, Text(item.Description));
        write(x, y + 3 * line, QString("Grade: %1").arg(Text(item.Grade)));
        write(x + 90, y + 3 * line, QString("Publisher: %1").arg(Text(item.Publisher)));
        painter->restore();
    }

private:
    TfrmWebIcons& window_;
};

// A strip of three little framed pictures, for packages without a preview.
QImage MakeDefaultPackagePicture()
{
    // Three 24 by 24 cells at x 8, 48 and 88, each 4 pixels from the top and bottom.
    QImage picture(128, 32, QImage::Format_ARGB32);
    picture.fill(QColor(236, 240, 248));
    QPainter painter(&picture);
    const QColor colours[] = {QColor(70, 120, 200), QColor(220, 150, 40), QColor(80, 160, 90)};
    for (int i = 0; i < 3; ++i) {
        QRect cell(8 + i * 40, 4, 24, 24);
        painter.fillRect(cell, colours[i]);
        painter.setPen(QColor(60, 60, 60));
        // The outline is shrunk by one pixel so the one-pixel pen stays inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    return picture;
}

QListWidget* MakeList(QAbstractItemDelegate* delegate)
{
    auto* list = new QListWidget;
    // Several rows can be selected, so several packages can be downloaded in one go.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setItemDelegate(delegate);
    list->setUniformItemSizes(true);
    return list;
}

QComboBox* MakeSortBox(const QStringList& entries)
{
    auto* box = new QComboBox;
    box->addItems(entries);
    return box;
}

// A page: its title bar, its list, and below them its buttons and "Sort by" choice.
QWidget* MakePage(QLabel* title, QListWidget* list, std::initializer_list<QToolButton*> buttons, QComboBox* sort)
{
    auto* row = new QHBoxLayout;
    for (QToolButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    row->addWidget(new QLabel("Sort by"));
    row->addWidget(sort);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // No margins, so the page fills the stacked widget.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(list, 1);
    layout->addLayout(row);
    return page;
}

QLabel* MakeTitle()
{
    auto* title = new QLabel;
    title->setStyleSheet("QLabel { background: palette(dark); color: palette(bright-text); padding: 3px; "
                         "font-weight: bold; }");
    return title;
}
}

TfrmWebIcons::TfrmWebIcons(TConfig& config, TProgramHome home, TSecretStore& secrets, TImportPackage import,
                           QWidget* parent)
    : QDialog(parent), config_(config), secrets_(secrets), import_(std::move(import)), index_(std::move(home)),
      openUrl_(&QDesktopServices::openUrl), defaultPicture_(MakeDefaultPackagePicture())
{
    setWindowTitle("Icon Resources on Internet");
    setMinimumSize(500, 328);
    resize(640, 480);
    // Must come first, because the button helper below looks actions up by name in actions_.
    CreateActions();
    auto button = [this](const char* action) {
        auto* tool = new QToolButton;
        tool->setDefaultAction(actions_[action]);
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setVisible(actions_[action]->isVisible()); // outside a tool bar it would show anyway
        return tool;
    };

    combSite = new QComboBox;
    combSite->setMinimumContentsLength(24);
    ckDownPreview = new QCheckBox("Download preview images");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Server:"));
    top->addWidget(combSite, 1);
    for (const char* name : {"atRefresh", "atProxy", "atExit"})
        top->addWidget(button(name));
    auto* topArea = new QVBoxLayout;
    topArea->addLayout(top);
    topArea->addWidget(ckDownPreview);

    lbLibTitle = MakeTitle();
    listbLib = MakeList(new TPackageDelegate(*this));
    combSort = MakeSortBox({"Name", "Libraries", "Icons", "File size", "Date"});
    QWidget* libPage = MakePage(lbLibTitle, listbLib, {button("atDownload"), button("atURL"), button("atFlashGet"),
                                                         button("atNetAnts")}, combSort);

    lbSiteTitle = MakeTitle();
    listbSite = MakeList(new TSiteDelegate(*this));
    // Sites flow left to right, wrap, and are laid out again on resize; the grid size set in
    // resizeEvent turns this into columns.
    listbSite->setFlow(QListView::LeftToRight);
    listbSite->setWrapping(true);
    listbSite->setResizeMode(QListView::Adjust);
    listbSite->viewport()->setCursor(Qt::PointingHandCursor);
    combWebSort = MakeSortBox({"Name", "URL", "Description", "Grade", "Publisher"});
    QWidget* sitePage = MakePage(lbSiteTitle, listbSite, {button("atOpen"), button("atURL")}, combWebSort);

    pages = new QStackedWidget;
    pages->addWidget(libPage);
    pages->addWidget(sitePage);
    tabs = new QTabBar;
    tabs->setShape(QTabBar::RoundedSouth);
    // Tabs are added in the same order as the pages, because a tab's index is used as the page
    // index.
    tabs->addTab("Icon Libraries");
    tabs->addTab("Icon Websites");
    auto* note = new QLabel("Notes: All the icon sets presented here are directly from the Internet, all rights "
                            "belong to authors. If you notice a copyright problem on this program, please contact "
                            "us. We'll remove the object.");
    note->setWordWrap(true);
    note->setStyleSheet("QLabel { color: maroon; }");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topArea);
    layout->addWidget(pages, 1);
    layout->addWidget(tabs);
    layout->addWidget(note);

    connect(tabs, &QTabBar::currentChanged, this, [this](int page) {
        pages->setCurrentIndex(page);
        UpdateActions();
    });
    // Changing the sort order rebuilds the list, which also drops its selection.
    connect(combSort, &QComboBox::currentIndexChanged, this, &TfrmWebIcons::FillPackages);
    connect(combWebSort, &QComboBox::currentIndexChanged, this, &TfrmWebIcons::FillSites);
    connect(listbLib, &QListWidget::itemSelectionChanged, this, &TfrmWebIcons::UpdateActions);
    connect(listbSite, &QListWidget::itemSelectionChanged, this, &TfrmWebIcons::UpdateActions);
    connect(listbSite, &QListWidget::itemDoubleClicked, this, &TfrmWebIcons::OpenSite);
    // Choosing a server enables or disables Refresh.
    connect(combSite, &QComboBox::currentIndexChanged, this, &TfrmWebIcons::UpdateActions);

    // Servers are loaded and listed before the two lists are filled from the index.
    index_.LoadServers();
    FillServers();
    ckDownPreview->setChecked(config_.GetBool("IconWeb", "DownloadPreviewImage"));
    FillPackages();
    FillSites();
}

void TfrmWebIcons::CreateActions()
{
    struct TActionText {
        const char *name, *caption, *hint, *shortcut;
    };
    const TActionText texts[] = {
        {"atRefresh", "&Refresh", "Downlaods icon libraries list and icon websites list from internet again", "F5"},
        {"atDownload", "&Download", "Downloads and Imports icon libraries from the currently selected items", ""},
        {"atFlashGet", "Download by &FlashGet",
         "Downloads and Imports icon libraries from the currently selected items by FlashGet", ""},
        {"atNetAnts", "Download by &NetAnts",
         "Downloads and Imports icon libraries from the currently selected items by NetAnts", ""},
        {"atOpen", "&Open...", "Open currently selected website", ""},
        {"atURL", "&View URL...", "Allows you view the currently selected item's URL ", ""},
        {"atProxy", "&Proxy Options...", "Allows you view and change internet proxy options", ""},
        {"atExit", "E&xit", "Close this window", ""},
    };
    // An empty shortcut gives an empty key sequence, so only Refresh gets a key, F5. Adding each
    // action to the dialog makes that key work without a menu.
    for (const TActionText& text : texts) {
        auto* action = new QAction(text.caption, this);
        action->setObjectName(text.name);
        action->setToolTip(text.hint);
        action->setStatusTip(text.hint);
        action->setShortcut(QKeySequence(text.shortcut));
        addAction(action);
        actions_[text.name] = action;
    }
    // No download manager is reachable through automation here.
    actions_["atFlashGet"]->setVisible(false);
    actions_["atNetAnts"]->setVisible(false);
    // actions() returns every action added to the dialog above.
    SetActionIcons(actions());
    connect(actions_["atRefresh"], &QAction::triggered, this, &TfrmWebIcons::Refresh);
    connect(actions_["atDownload"], &QAction::triggered, this, &TfrmWebIcons::Download);
    connect(actions_["atOpen"], &QAction::triggered, this, &TfrmWebIcons::OpenSite);
    connect(actions_["atURL"], &QAction::triggered, this, &TfrmWebIcons::ViewUrl);
    // The proxy dialog runs modally on the same config and secret store, so later downloads, which
    // are given config_, see its changes.
    connect(actions_["atProxy"], &QAction::triggered, this, [this] { TfrmProxy(config_, secrets_, this).exec(); });
    // Exit accepts, which goes through done and saves the settings.
    connect(actions_["atExit"], &QAction::triggered, this, &QDialog::accept);
}

QImage TfrmWebIcons::PackagePicture(std::size_t position) const
{
    const TWebSplItem& item = index_.Packages.Items[position];
    // Packages without a preview show the default strip. A preview is converted on every call, and
    // so on every paint of its row.
    return item.Preview ? ToQImage(*item.Preview) : defaultPicture_;
}

bool TfrmWebIcons::DownloadFile(const std::string& url, const std::filesystem::path& file)
{
    // Each file shows the download dialog. The index's Refresh and DownloadAndImport call this for
    // every file they fetch.
    return ExecuteHttpGet(this, config_, url, file);
}

void TfrmWebIcons::Refresh()
{
    // No server is listed, so there is nothing to refresh.
    if (combSite->currentIndex() < 0)
        return;
    const TWebSiteItem& server = index_.Servers.Items[static_cast<std::size_t>(combSite->currentIndex())];
    // The server's name is kept because FillServers below resets the choice to the first entry. It
    // is found again by name afterwards; if it is gone, the first entry stays chosen.
    QString chosen = combSite->currentText();
    bool refreshed = index_.Refresh(server.Url, ckDownPreview->isChecked(),
                                    [this](const std::string& url, const std::filesystem::path& file) {
                                        return DownloadFile(url, file);
                                    });
    // A failure without error text returns with no message.
    if (!refreshed) {
        if (!index_.LastError.empty())
            QMessageBox::critical(this, windowTitle(), Text(index_.LastError));
        return;
    }
    // The lists are refilled before anything paints them, since their stored positions refer to
    // the index as it was before the refresh.
    FillPackages();
    FillSites();
    FillServers();
    if (int found = combSite->findText(chosen); found >= 0)
        combSite->setCurrentIndex(found);
}

void TfrmWebIcons::Download()
{
    // Positions in Packages.Items, in the list's sorted row order.
    std::vector<std::size_t> positions = SelectedPositions(listbLib);
    if (positions.empty())
        return;
    TImportTotals totals = index_.DownloadAndImport(
        positions, [this](const std::string& url, const std::filesystem::path& file) { return DownloadFile(url, file); },
        import_);
    if (!index_.LastError.empty())
        QMessageBox::critical(this, windowTitle(), Text(index_.LastError));
    // The summary is shown whenever it is not empty, even after an error message.
    if (std::string summary = ImportSummary(totals); !summary.empty())
        QMessageBox::information(this, windowTitle(), Text(summary));
}

void TfrmWebIcons::OpenSite()
{
    std::vector<std::size_t> positions = SelectedPositions(listbSite);
    // Only a single selected site is opened. This is reached from the Open action and from a
    // double-click on a site.
    if (positions.size() == 1)
        openUrl_(QUrl(Text(index_.Sites.Items[positions[0]].Url)));
}

void TfrmWebIcons::ViewUrl()
{
    // The page shown decides which list and which index array the URL comes from.
    bool libraries = pages->currentIndex() == 0;
    std::vector<std::size_t> positions = SelectedPositions(libraries ? listbLib : listbSite);
    if (positions.size() != 1)
        return;
    const std::string& url =
        libraries ? index_.Packages.Items[positions[0]].Url : index_.Sites.Items[positions[0]].Url;
    // An item without an address opens no dialog.
    if (!url.empty())
        TfrmURL(Text(url), this).exec();
}

void TfrmWebIcons::FillServers()
{
    // Blocks currentIndexChanged while the combo is rebuilt, so UpdateActions runs once at the end
    // instead of for every entry.
    QSignalBlocker quiet(combSite);
    combSite->clear();
    for (const TWebSiteItem& server : index_.Servers.Items)
        combSite->addItem(Text(server.Name));
    // -1 when there are no servers, which disables Refresh.
    combSite->setCurrentIndex(combSite->count() > 0 ? 0 : -1);
    UpdateActions();
}

void TfrmWebIcons::FillPackages()
{
    listbLib->clear();
    // The combo's row is cast to the sort order, so its entries must stay in the enum's order.
    // Each row stores its position in Packages.Items.
    for (std::size_t position : SortedOrder(index_.Packages.Items, static_cast<TSplSort>(combSort->currentIndex()))) {
        auto* item = new QListWidgetItem(Text(index_.Packages.Items[position].Name), listbLib);
        item->setData(kPositionRole, QVariant::fromValue<qulonglong>(position));
    }
    // The counts come from the index, not from the rows listed.
    lbLibTitle->setText(QString("Icon Libraries: %1  Icons: %2").arg(index_.LibraryCount()).arg(index_.IconCount()));
    UpdateActions();
}

void TfrmWebIcons::FillSites()
{
    listbSite->clear();
    // The same as for packages: the site sort rows must match TSiteSort, and each row stores its
    // position in Sites.Items.
    for (std::size_t position : SortedOrder(index_.Sites.Items, static_cast<TSiteSort>(combWebSort->currentIndex()))) {
        auto* item = new QListWidgetItem(Text(index_.Sites.Items[position].Name), listbSite);
        item->setData(kPositionRole, QVariant::fromValue<qulonglong>(position));
    }
    lbSiteTitle->setText(QString("Icon Websites: %1").arg(index_.Sites.Items.size()));
    UpdateActions();
}

std::vector<std::size_t> TfrmWebIcons::SelectedPositions(const QListWidget* list) const
{
    std::vector<std::size_t> positions;
    // Walks the rows in display order and returns their stored positions, not the row numbers.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            positions.push_back(list->item(row)->data(kPositionRole).value<qulonglong>());
    return positions;
}

void TfrmWebIcons::UpdateActions()
{
    bool libraries = pages->currentIndex() == 0;
    std::size_t packages = SelectedPositions(listbLib).size(), sites = SelectedPositions(listbSite).size();
    // Refresh needs a server. The download commands need the libraries page and at least one
    // package, Open needs the sites page and exactly one site, and View URL needs exactly one item
    // on the page shown. A selection on the hidden page is ignored.
    actions_["atRefresh"]->setEnabled(combSite->currentIndex() >= 0);
    for (const char* name : {"atDownload", "atFlashGet", "atNetAnts"})
        actions_[name]->setEnabled(libraries && packages > 0);
    actions_["atOpen"]->setEnabled(!libraries && sites == 1);
    actions_["atURL"]->setEnabled((libraries ? packages : sites) == 1);
}

void TfrmWebIcons::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Two columns of sites, whatever the width.
    listbSite->setGridSize(QSize(std::max(100, (listbSite->viewport()->width() - 2) / 2), 54));
}

void TfrmWebIcons::done(int result)
{
    // Runs however the window closes, through Exit or otherwise.
    config_.SetBool("IconWeb", "DownloadPreviewImage", ckDownPreview->isChecked());
    // A failed save is reported but does not keep the window open.
    if (!index_.SaveServers())
        QMessageBox::warning(this, windowTitle(), Text(index_.LastError));
    QDialog::done(result);
}
