#pragma once
// TfrmIconBrow: the web page browser of "Extract Icons From Web Pages...". The user
// browses with an embedded browser; "Extract icons" fetches the pictures of the page
// shown into the program's cache and hands them to the import of web page pictures.
#include "organise/Favorite.h"
#include "platform/ProgramHome.h"
#include "tools/AddressHistory.h"
#include "tools/WebPageImages.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineProfile;
class QWebEngineView;
class TConfig;
class TQVIconList;
class TWebImageFetcher;

class TfrmIconBrow : public QDialog {
    Q_OBJECT
public:
    // Reads the address history and the favourites.
    TfrmIconBrow(TConfig& config, TProgramHome home, QWidget* parent = nullptr);
    // Writes the address history.
    ~TfrmIconBrow() override;

    QComboBox* combHist = nullptr;
    QToolBar* ToolBar = nullptr;
    QSplitter* Splitter = nullptr;
    QTreeWidget* tvFavorites = nullptr;
    QWebEngineView* WebBrowser = nullptr;
    QProgressBar* pbDownload = nullptr;
    QLabel* lbStatus = nullptr;
    QAction *atExtract_Icon, *atBack, *atForward, *atStop, *atRefresh, *atHome, *atFavorites, *atExit;

    const TAddressHistory& History() const { return history_; }
    const TFavorite& Favorites() const { return *favorites_; }
    // The pictures the last "Extract icons" fetched, in page order.
    const std::vector<TWebImageFile>& ImageFiles() const { return images_; }

    // Takes the fetched pictures into the library; answers whether the window is to
    // close (with OK) afterwards.
    std::function<bool(const std::vector<TWebImageFile>& images)> OnImagesFetched;

    void Navigate(const QString& address);
    // "Extract icons": lists the page's pictures, fetches them and hands them on.
    void ExtractIcons();

signals:
    // The pictures of an "Extract icons" are fetched (before they are handed on).
    void ImagesFetched();

protected:
    // Esc is the Stop command here, never a close.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateActions();
    void CreateLayout();
    void FillFavorites(const TFavorite& folder, QTreeWidgetItem* parent);
    void NavigationComplete(bool ok);
    void ShowHistory();
    void UpdateActions();
    void FetchImages(const QStringList& sources);

    TConfig& config_;
    TProgramHome home_;
    TAddressHistory history_;
    std::unique_ptr<TFavorite> favorites_;
    QWebEngineProfile* profile_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    TWebImageFetcher* fetcher_ = nullptr;
    std::vector<TWebImageFile> images_;
    bool loading_ = false;
};

// The flags the embedded browser needs, set before it starts: without the sandbox and
// the GPU when run as root.
void PrepareWebEngine();

// "Extract Icons From Web Pages...": the browser, modal over parent. Each "Extract icons"
// runs the import of web page pictures into target; an import that ends with its close
// box ticked closes the browser.
void ExecuteWebPageBrowser(QWidget* parent, TConfig& config, const TProgramHome& home, TQVIconList& target);
