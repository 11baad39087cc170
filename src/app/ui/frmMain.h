#pragma once
// TfrmMain: the program's window over one icon library and the favourites: menus,
// toolbar, the navigation pane with its tabs, the icon grid, the status bar, the
// idle update of caption, panels and actions, and the library commands.
#include "app/Config.h"
#include "app/IconCommands.h"
#include "app/LibraryCommands.h"
#include "convert/IconIO.h"
#include "platform/ProgramHome.h"
#include "views/ui/QVImageListView2.h"

#include <QMainWindow>
#include <QMap>
#include <QUrl>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TfrmIconProp;
class TIconShellEdit;
class TfrmLibs;
class TfrmFile;
class TfrmFolder;
class TfrmIconSearchOpt;

class TfrmMain : public QMainWindow, public TLibraryPrompts {
    Q_OBJECT
public:
    TfrmMain(TConfig& config, TProgramHome home, QWidget* parent = nullptr);
    ~TfrmMain() override;

    QAction* Action(const char* name) const { return actions_.value(name); }
    TLibraryCommands& Commands() { return *commands_; }
    TIconCommands& IconCommands() { return *iconCommands_; }
    TQVImageListView2* MainGrid() const { return grid_; }
    TQVImageListView2* FavoritesGrid() const { return favoritesGrid_; }
    QLabel* Panel(int index) const { return panels_[index]; }
    QTabWidget* NavigationTabs() const { return tabs_; }
    QComboBox* Formats() const { return formats_; }
    TfrmIconProp* Editor() const { return editor_; }
    TfrmLibs* LibraryPane() const { return libs_; }
    // The Folders tab's panes; none until the tab was first shown.
    TfrmFolder* FolderPane() const { return folders_; }
    TfrmFile* FilePane() const { return files_; }
    // The Search tab's pane; none until the tab was first shown.
    TfrmIconSearchOpt* SearchPane() const { return search_; }

    // Opens the command line's files in order (an SPL file first waits for the window).
    void HandleCommandLine(const QStringList& arguments);
    // The arguments of a later start.
    void OpenHandedOver(const QStringList& arguments);
    // Caption, status panels and the enabled, checked and visible states of the actions.
    void UpdateIdle();
    void LoadWindowSettings();
    void SaveWindowSettings();
    void RefreshView(bool rebuildFormats, bool resetScroll, TQVImageListView2* grid = nullptr);
    // Loads the files' icons into the grid (the main grid or the favourites) and shows its
    // end; with selectAdded the icons added are the selection.
    void AddFiles(const QStringList& files, TQVImageListView2* grid, bool selectAdded = false);
    // "Extract Icons From Files...": the files chosen in an open dialog, into the library.
    void ExtractIconsFromFiles();
    // "Extract Icons From Folders...": the folder chosen in its dialog, walked into the library.
    void ExtractIconsFromFolder();
    // "Extract Icons From Web Pages...": the web page browser over the library, put in by
    // the program so that only the program loads the web engine.
    using TWebPageBrowser = std::function<void(QWidget* parent, TQVIconList& library)>;
    void SetWebPageBrowser(TWebPageBrowser browser) { webPageBrowser_ = std::move(browser); }
    void ExtractIconsFromWebPages();
    // One icon of a picture, or the files the convert dialog hands over, into the library.
    void AddFromBitmap(const std::string& name, TBitmap& bitmap, bool convert);
    // Hands the first selected icon to the outside editor the command runs, waits for
    // it and takes back the icon it saved.
    void ShellEditWith(const std::string& command);
    TIconShellEdit& ShellEdit() { return *shellEdit_; }
    // Hands help pages, web pages and mail to the desktop; tests put their own in.
    using TUrlOpener = std::function<bool(const QUrl&)>;
    void SetUrlOpener(TUrlOpener opener) { openUrl_ = std::move(opener); }

    // TLibraryPrompts
    TAnswer Ask(const std::string& question) override;
    std::optional<TSaveChoice> ChooseSaveName() override;
    std::optional<std::filesystem::path> ChooseOpenName(const std::string& filter) override;
    void Show(const std::string& text) override;
    void Inform(const std::string& text) override;
    void SetBusy(bool busy) override;
    // A publish library into the library folder and the tree, through the import
    // window (the web download hands its downloaded packages here too); true when
    // an import ran.
    bool ImportPublishLibrary(const std::filesystem::path& file) override;
    void RecordLibraryOpened(const std::filesystem::path& file, int icons) override;
    void AddLibraryToFolder(const std::filesystem::path& file, const std::string& folderPath) override;
    // In the progress window.
    int ExtractFromFiles(TQVIconList& list, const std::vector<std::filesystem::path>& files) override;
    // Before the icons of the library go.
    void ClearEditor() override;
    // The convert-image dialog.
    std::optional<TConvertChoice> ConvertImage(const std::string& name, TBitmap& bitmap) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The first show loads the library tree.
    bool event(QEvent* event) override;

private:
    // Selects the library's icons from before on, alone, and shows them at the end.
    void ShowAddedIcons(int before);
    void CreateActions();
    void CreateMenus();
    void CreateLayout();
    // The designed size for the desktop's font, the left pane's saved width, centred.
    void PlaceWindow();
    void ConnectCommands();
    void ConnectIconCommands();
    void CreateFolderPanes();
    void CreateSearchPane();
    // The pane's request over every library of the tree, into a new untitled library.
    void RunIconSearch();
    void UpdateIconActions();
    void SelectionChanged();
    void RebuildFormatList();
    void ChooseFormat();
    void SetViewMode(TViewMode mode);
    void OpenAndRefresh(const std::filesystem::path& name);
    // The command line's package, once the tree has loaded.
    void ImportPendingLater();
    void ShowIconMenu(QPoint point, bool byKeyboard);
    void ShowFavoritesMenu(QPoint point, bool byKeyboard);
    // Save as ICO, BMP, JPG or PNG (tags 1 to 4) for the selection of a grid's items.
    void SaveSelectedAs(int tag, TQVIconList& list, const TSPIconList2& items);

    TConfig& config_;
    TProgramHome home_;
    TIconIO io_;
    std::unique_ptr<TLibraryCommands> commands_;
    std::unique_ptr<TIconCommands> iconCommands_;
    std::unique_ptr<TIconShellEdit> shellEdit_;
    QMap<QString, QAction*> actions_;
    TQVImageListView2* grid_ = nullptr;
    TQVImageListView2* favoritesGrid_ = nullptr;
    QLabel* panels_[3] = {};
    QLabel* libraryTitle_ = nullptr;
    QToolButton* closeLibraryButton_ = nullptr;
    QComboBox* formats_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* paneLeft_ = nullptr;
    QWidget* panePreview_ = nullptr;
    TfrmIconProp* editor_ = nullptr;
    TfrmLibs* libs_ = nullptr;
    TfrmFolder* folders_ = nullptr;
    TfrmFile* files_ = nullptr;
    TfrmIconSearchOpt* search_ = nullptr;
    bool libraryPaneLoaded_ = false; // its load is on its way
    QWidget* paneFiles_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* tabPages_[4] = {};
    QMenu* navigationMenu_ = nullptr;
    QMenu* navPaneMenu_ = nullptr;
    QString pendingImport_;
    TUrlOpener openUrl_;
    TWebPageBrowser webPageBrowser_;
};
