#pragma once
// TfrmWebIcons: "Icon Resources on Internet", the catalogue of an index server: the
// packages of icon libraries to download and import, and the icon web sites to open.
#include "net/WebIconIndex.h"

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QUrl>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTabBar;
class TConfig;
class TSecretStore;

class TfrmWebIcons : public QDialog {
    Q_OBJECT
public:
    using TUrlOpener = std::function<bool(const QUrl&)>;
    TfrmWebIcons(TConfig& config, TProgramHome home, TSecretStore& secrets, TImportPackage import,
                 QWidget* parent = nullptr);

    QComboBox* combSite;
    QCheckBox* ckDownPreview;
    QStackedWidget* pages;
    QTabBar* tabs;
    QLabel *lbLibTitle, *lbSiteTitle;
    QListWidget *listbLib, *listbSite;
    QComboBox *combSort, *combWebSort;

    QAction* Action(const char* name) const { return actions_.value(name); }
    TWebIconIndex& Index() { return index_; }
    void SetUrlOpener(TUrlOpener opener) { openUrl_ = std::move(opener); }
    // The picture of a package without a preview of its own.
    const QImage& DefaultPackagePicture() const { return defaultPicture_; }
    // The picture shown for the package, as the list draws it.
    QImage PackagePicture(std::size_t position) const;

    // Stores the preview choice and writes the server list back.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateActions();
    void Refresh();
    void Download();
    void OpenSite();
    void ViewUrl();
    void FillServers();
    void FillPackages();
    void FillSites();
    void UpdateActions();
    std::vector<std::size_t> SelectedPositions(const QListWidget* list) const;
    bool DownloadFile(const std::string& url, const std::filesystem::path& file);

    TConfig& config_;
    TSecretStore& secrets_;
    TImportPackage import_;
    TWebIconIndex index_;
    TUrlOpener openUrl_;
    QMap<QString, QAction*> actions_;
    QImage defaultPicture_;
};
