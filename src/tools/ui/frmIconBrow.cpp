/*
 * Runs a modal dialog with an embedded web view, an address history box and a favourites tree, and
 * turns the pictures of the page shown into files for the icon import. ExtractIcons asks the page
 * for its img addresses, and FetchImages prepares the cache folder and starts a TWebImageFetcher.
 * The fetcher's Finished handler stores the files, emits ImagesFetched and calls OnImagesFetched,
 * whose answer can close the dialog. In UpdateActions, the loading_ flag (set by the view's load
 * signals) and the running fetcher decide which commands are enabled.
 */
#include "tools/ui/frmIconBrow.h"

#include "app/Config.h"
#include "app/ui/ActionIcons.h"
#include "common/Error.h"
#include "common/ProjectAddresses.h"
#include "net/ui/frmImpWebPage.h"
#include "organise/BrowserBookmarks.h"
#include "tools/ui/WebImageFetcher.h"
#include "views/QVImageFileList.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <unistd.h>

namespace {
// The img elements of the page, with their addresses made absolute by the page itself.
// It runs apart from the page's own scripts, which cannot change what it sees.
const char* const kListImages = "Array.from(document.images).filter(e => e.tagName.toLowerCase() === 'img')"
                                ".map(e => e.src)";

// An empty address and the blank page both count as no page: they are never recorded in the
// history, and they disable Extract and Refresh.
bool IsBlankAddress(const QUrl& url) { return url.isEmpty() || url.toString() == "about:blank"; }

// Favourite links keep their address under this role and folder items have none, which is how the
// handlers below tell them apart.
constexpr int kLinkRole = Qt::UserRole;
}

void PrepareWebEngine()
{
    // Only a process running as root gets the extra flags.
    if (geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // A flag already present is not added twice, and any other flags already set are kept.
    for (const char* flag : {"--no-sandbox", "--disable-gpu"})
        if (!flags.contains(flag))
            flags += QByteArray(" ") + flag;
    // Trimming removes the leading space left when the variable was empty; for example, nothing
    // becomes "--no-sandbox --disable-gpu".
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

TfrmIconBrow::TfrmIconBrow(TConfig& config, TProgramHome home, QWidget* parent)
    : QDialog(parent), config_(config), home_(std::move(home))
{
    // Runs before CreateLayout creates the web view, so the flags are in place when the engine
    // starts.
    PrepareWebEngine();
    setWindowTitle("Extract icons from Web Pages");
    resize(900, 640);
    history_.Load(config_);
    favorites_ = std::make_unique<TFavorite>(home_.FavoritesFolder());
    favorites_->Load();
    AddBrowserBookmarks(*favorites_);
    // Off the record: nothing of the pages browsed is kept on disk.
    profile_ = new QWebEngineProfile(this);
    network_ = new QNetworkAccessManager(this);
    CreateActions();
    CreateLayout();
    ShowHistory();
    UpdateActions();
}

TfrmIconBrow::~TfrmIconBrow()
{
    history_.Save(config_);
    delete WebBrowser; // its page before the profile it uses
}

void TfrmIconBrow::CreateActions()
{
    // Each action is also added to the dialog, so its shortcut works while the dialog has focus.
    auto make = [this](const char* name, const char* caption, QKeySequence shortcut) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        addAction(action);
        return action;
    };
    atExtract_Icon = make("atExtract_Icon", "Extract icons", Qt::Key_F2);
    atExtract_Icon->setToolTip("Extract icons from current web page and then add into current icon library");
    atBack = make("atBack", "Back", {});
    atForward = make("atForward", "Forward", {});
    // Esc stops loading and fetching; keyPressEvent keeps it from closing the dialog.
    atStop = make("atStop", "Stop", Qt::Key_Escape);
    atRefresh = make("atRefresh", "Refresh", Qt::Key_F5);
    atHome = make("atHome", "Home", QKeySequence(Qt::ALT | Qt::Key_Home));
    atFavorites = make("atFavorites", "Favorites", QKeySequence(Qt::CTRL | Qt::Key_I));
    atFavorites->setCheckable(true);
    atExit = make("atExit", "Exit", QKeySequence(Qt::ALT | Qt::Key_F4));
    SetActionIcons(actions());
}

void TfrmIconBrow::CreateLayout()
{
    combHist = new QComboBox;
    combHist->setObjectName("combHist");
    combHist->setEditable(true);
    combHist->setInsertPolicy(QComboBox::NoInsert);
    combHist->setMaxVisibleItems(12);
    ToolBar = new QToolBar;
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->addActions({atExtract_Icon, atBack, atForward, atStop, atRefresh, atHome, atFavorites, atExit});

    tvFavorites = new QTreeWidget;
    tvFavorites->setObjectName("tvFavorites");
    tvFavorites->setHeaderLabel("Favorites");
    FillFavorites(*favorites_, tvFavorites->invisibleRootItem());
    tvFavorites->hide();
    WebBrowser = new QWebEngineView;
    WebBrowser->setObjectName("WebBrowser");
    // The page uses profile_, so it must not outlive that profile.
    WebBrowser->setPage(new QWebEnginePage(profile_, WebBrowser));
    Splitter = new QSplitter;
    Splitter->addWidget(tvFavorites);
    Splitter->addWidget(WebBrowser);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({220, 680});

    auto* status = new QStatusBar;
    pbDownload = new QProgressBar;
    pbDownload->setRange(0, 100);
    pbDownload->setMaximumWidth(160);
    pbDownload->hide();
    lbStatus = new QLabel;
    status->addWidget(pbDownload);
    status->addWidget(lbStatus, 1);
    status->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(combHist);
    layout->addWidget(ToolBar);
    layout->addWidget(Splitter, 1);
    layout->addWidget(status);

    connect(combHist->lineEdit(), &QLineEdit::returnPressed, this, [this] { Navigate(combHist->currentText()); });
    // Choosing an empty history entry is ignored; any other entry is loaded.
    connect(combHist, &QComboBox::activated, this, [this](int index) {
        if (!combHist->itemText(index).trimmed().isEmpty())
            Navigate(combHist->itemText(index));
    });
    connect(tvFavorites, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Clicking a folder item does nothing here, since it has no address.
        if (QString url = item->data(0, kLinkRole).toString(); !url.isEmpty())
            Navigate(url);
    });
    auto folderIcon = [this](QTreeWidgetItem* item, bool open) {
        // Only folder items change their icon; links keep the link icon.
        if (item->data(0, kLinkRole).toString().isEmpty())
            item->setIcon(0, style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    };
    connect(tvFavorites, &QTreeWidget::itemExpanded, this, [folderIcon](QTreeWidgetItem* item) { folderIcon(item, true); });
    connect(tvFavorites, &QTreeWidget::itemCollapsed, this, [folderIcon](QTreeWidgetItem* item) { folderIcon(item, false); });

    QWebEnginePage* page = WebBrowser->page();
    connect(atExtract_Icon, &QAction::triggered, this, &TfrmIconBrow::ExtractIcons);
    connect(atBack, &QAction::triggered, WebBrowser, &QWebEngineView::back);
    connect(atForward, &QAction::triggered, WebBrowser, &QWebEngineView::forward);
    // Stop ends both the page load and a running picture fetch.
    connect(atStop, &QAction::triggered, this, [this] {
        WebBrowser->stop();
        if (fetcher_)
            fetcher_->Cancel();
    });
    connect(atRefresh, &QAction::triggered, WebBrowser, &QWebEngineView::reload);
    connect(atHome, &QAction::triggered, this, [this] { Navigate(QString::fromUtf8(kHomePage.data(), kHomePage.size())); });
    connect(atFavorites, &QAction::toggled, tvFavorites, &QWidget::setVisible);
    connect(atExit, &QAction::triggered, this, &QDialog::reject);
    // Each change in the page's own back and forward states refreshes the toolbar.
    for (QWebEnginePage::WebAction action : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(page->action(action), &QAction::changed, this, &TfrmIconBrow::UpdateActions);
    // Set here and cleared in NavigationComplete; while it is set, Extract is disabled and Stop is
    // enabled.
    connect(WebBrowser, &QWebEngineView::loadStarted, this, [this] {
        loading_ = true;
        pbDownload->setValue(0);
        pbDownload->show();
        UpdateActions();
    });
    connect(WebBrowser, &QWebEngineView::loadProgress, pbDownload, &QProgressBar::setValue);
    connect(WebBrowser, &QWebEngineView::loadFinished, this, &TfrmIconBrow::NavigationComplete);
    connect(page, &QWebEnginePage::linkHovered, lbStatus, &QLabel::setText);
}

void TfrmIconBrow::FillFavorites(const TFavorite& folder, QTreeWidgetItem* parent)
{
    // At each level, sub-folders come before links, and each folder is filled recursively below
    // its own item.
    for (int i = 0; i < folder.FolderCount(); ++i) {
        auto* item = new QTreeWidgetItem(parent, {QString::fromStdString(folder.Folder(i).Name())});
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        FillFavorites(folder.Folder(i), item);
    }
    for (int i = 0; i < folder.LinkCount(); ++i) {
        const TFavoriteItem& link = folder.Link(i);
        auto* item = new QTreeWidgetItem(parent, {QString::fromStdString(link.Caption)});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileLinkIcon));
        item->setData(0, kLinkRole, QString::fromStdString(link.Url));
        item->setToolTip(0, QString::fromStdString(link.Url));
    }
}

void TfrmIconBrow::Navigate(const QString& address)
{
    // Blank input is ignored; fromUserInput turns text such as a bare host name into a full
    // address.
    if (!address.trimmed().isEmpty())
        WebBrowser->setUrl(QUrl::fromUserInput(address.trimmed()));
}

// The address is recorded whether the load succeeded or not; blank pages are left out.
void TfrmIconBrow::NavigationComplete(bool)
{
    loading_ = false;
    pbDownload->hide();
    QUrl url = WebBrowser->url();
    if (!IsBlankAddress(url)) {
        history_.Put(url.toString().toStdString());
        ShowHistory();
    }
    UpdateActions();
}

void TfrmIconBrow::ShowHistory()
{
    // The box's signals are blocked while it is cleared and refilled.
    QSignalBlocker quiet(combHist);
    combHist->clear();
    for (const std::string& address : history_.Entries())
        combHist->addItem(QString::fromStdString(address));
    // The edit shows the current address, or nothing for a blank page.
    combHist->setEditText(IsBlankAddress(WebBrowser->url()) ? QString() : WebBrowser->url().toString());
}

void TfrmIconBrow::UpdateActions()
{
    QWebEnginePage* page = WebBrowser->page();
    bool blank = IsBlankAddress(WebBrowser->url());
    // Extract needs a loaded, non-blank page and no fetch still running.
    atExtract_Icon->setEnabled(!blank && !loading_ && !(fetcher_ && fetcher_->Running()));
    atBack->setEnabled(page->action(QWebEnginePage::Back)->isEnabled());
    atForward->setEnabled(page->action(QWebEnginePage::Forward)->isEnabled());
    atStop->setEnabled(loading_ || (fetcher_ && fetcher_->Running()));
    atRefresh->setEnabled(!blank);
}

void TfrmIconBrow::keyPressEvent(QKeyEvent* event)
{
    // Returning without calling the base handler keeps QDialog from rejecting on Esc.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TfrmIconBrow::ExtractIcons()
{
    // Cleared at once, so ImageFiles stays empty until this fetch finishes.
    images_.clear();
    // The script runs in the application's world, and its result comes back later as a list of
    // strings.
    WebBrowser->page()->runJavaScript(kListImages, QWebEngineScript::ApplicationWorld, [this](const QVariant& result) {
        FetchImages(result.toStringList());
    });
}

void TfrmIconBrow::FetchImages(const QStringList& sources)
{
    std::vector<std::string> listed;
    for (const QString& source : sources)
        listed.push_back(source.toStdString());
    std::filesystem::path folder;
    std::string error;
    // If the cache folder cannot be prepared, the error is shown and no fetch starts.
    if (!CatchAtEdge(error, [&] { folder = PrepareWebImageFolder(home_); })) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
        return;
    }
    // A previous fetcher and its connections are deleted before the new one is made.
    delete fetcher_;
    fetcher_ = new TWebImageFetcher(*network_, folder, {}, this);
    connect(fetcher_, &TWebImageFetcher::Progress, this, [this](int done, int total) {
        // Rounds to the nearest percent; for example, 2 of 3 done gives (200 + 1) / 3 = 67, and a
        // total of 0 shows 0.
        pbDownload->setValue(total > 0 ? (done * 100 + total / 2) / total : 0);
    });
    connect(fetcher_, &TWebImageFetcher::Finished, this, [this] {
        // The files are stored before the signal and the callback, so both can read them through
        // ImageFiles; a true answer closes the dialog with accept.
        images_ = fetcher_->Files();
        pbDownload->hide();
        UpdateActions();
        emit ImagesFetched();
        if (OnImagesFetched && OnImagesFetched(images_))
            accept();
    }, Qt::QueuedConnection); // the import's own window opens after the last transfer has ended
    pbDownload->setValue(0);
    pbDownload->show();
    // The page's address goes along with the listed picture addresses.
    fetcher_->Start(WebImageAddresses(listed, WebBrowser->url().toString().toStdString()), WebBrowser->url());
    UpdateActions();
}

void ExecuteWebPageBrowser(QWidget* parent, TConfig& config, const TProgramHome& home, TQVIconList& target)
{
    // The dialog lives on the stack and exec blocks until it closes, so the callback's references
    // stay valid.
    TfrmIconBrow browser(config, home, parent);
    browser.OnImagesFetched = [&](const std::vector<TWebImageFile>& images) {
        TQVImageFileList list;
        // Each fetched file is queued under its name for the import.
        for (const TWebImageFile& image : images)
            list.AddPending(image.FileName, image.Name);
        bool closeAfter = false;
        // The browser closes only when the import succeeds and also sets closeAfter.
        return CreateIconsFromWebImages(&browser, config, list, target, closeAfter) && closeAfter;
    };
    browser.exec();
}
