/*
 * Builds and runs the main window of an icon library editor. The left side holds a navigation pane
 * of tabs over an icon editor; the right side holds an optional file pane over the library grid.
 * Every menu, toolbar and context-menu entry is a QAction made from one table and wired by name to
 * handlers. These handlers call the library and icon command objects, then RefreshView and
 * SelectionChanged redraw the grids, the format list and the status bar. UpdateIdle runs whenever
 * the event loop is about to wait and recomputes enabled and checked states, captions and panels.
 * The window also answers the library commands' prompts and loads and saves its layout through the
 * configuration.
 */
#include "app/ui/frmMain.h"

#include "app/IconSaveCommands.h"
#include "app/ui/ActionIcons.h"
#include "app/ui/DesignScale.h"
#include "app/ui/MainActions.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmDirectory.h"
#include "app/ui/frmSaveLibrary.h"
#include "common/ProjectAddresses.h"
#include "common/Text.h"
#include "convert/IconImport_ScnCap.h"
#include "convert/ui/FileFilter.h"
#include "convert/ui/frmGraph.h"
#include "editor/IconShellEdit.h"
#include "editor/ui/frmIconProp.h"
#include "editor/ui/frmShellEdit.h"
#include "editor/ui/frmShellEditWait.h"
#include "icon/FormatText.h"
#include "organise/FileAssign.h"
#include "organise/ui/SendToThread.h"
#include "organise/ui/frmLibProp.h"
#include "organise/ui/frmLibs.h"
#include "platform/SharedData.h"
#include "tools/ui/frmCamera.h"
#include "tools/ui/frmCapture.h"
#include "tools/ui/frmExport.h"
#include "tools/ui/frmFile.h"
#include "tools/ui/frmFolder.h"
#include "tools/ui/frmIconSearchOpt.h"
#include "tools/ui/frmSearch.h"
#include "tools/ui/frmSearchFolder.h"
#include "tools/ui/frmSearchLibraries.h"
#include "app/ui/SecretStore.h"
#include "html/ui/frmHTML.h"
#include "library/ui/frmImportSPL.h"
#include "net/ui/frmWebIcons.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// The window caption is this text, then " -- ", then the open library's file name, or "Untitled"
// when no file name is set.
const char* const kTitle = "Vexilon Pro 4.11";

// A title bar at least the designed height: a caption on the left and room for buttons
// on the right. Its text takes the grid's caption rule against the bar's colour, so
// it stays readable in light and dark palettes.
QWidget* TitleBar(QWidget* parent, QLabel*& caption, int height)
{
    auto* bar = new QWidget(parent);
    bar->setMinimumHeight(height);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Mid);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::WindowText, ReadableOn(palette.color(QPalette::Mid)));
    bar->setPalette(palette);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 2, 0);
    caption = new QLabel(bar);
    layout->addWidget(caption, 1);
    return bar;
}

// A flat button with a picture and its caption as tooltip and status bar hint.
QToolButton* PictureButton(QWidget* parent, const char* picture, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setIcon(ActionIcon(picture));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Touches the action only when its state differs, so the frequent idle pass leaves unchanged
// actions alone.
void SetIfChanged(QAction* action, bool enabled) { if (action->isEnabled() != enabled) action->setEnabled(enabled); }
}

TfrmMain::TfrmMain(TConfig& config, TProgramHome home, QWidget* parent)
    : QMainWindow(parent), config_(config), home_(std::move(home)), openUrl_(&QDesktopServices::openUrl)
{
    setMinimumSize(300, 200);
    // The settings file is read before the command objects are built on io_.
    io_.Initialize(home_.SettingsFile());
    // A screen capture import asks for its picture through the capture dialog, with this window as
    // parent.
    io_.ScreenCaptureImporter()->CaptureProvider = [this](TBitmap& bitmap, int& style, std::string& error) {
        return ExecuteCapture(this, bitmap, style, error);
    };
    commands_ = std::make_unique<TLibraryCommands>(io_, *this);
    iconCommands_ = std::make_unique<TIconCommands>(*commands_, io_, *this);
    shellEdit_ = std::make_unique<TIconShellEdit>(config_);
    commands_->LoadFavorites(home_.FavoritesFile());
    // Order matters. The actions must exist before the layout adds them to grids and toolbars. The
    // layout must exist before the menus and handlers refer to its widgets. The saved settings
    // must be loaded before PlaceWindow sizes the window around the visible panes.
    CreateActions();
    CreateLayout();
    CreateMenus();
    ConnectCommands();
    LoadWindowSettings();
    PlaceWindow();
    // The Folders and Search tabs get their contents only when visible. Hidden ones are built
    // later, when the user shows them.
    if (tabs_->isTabVisible(1))
        CreateFolderPanes();
    if (tabs_->isTabVisible(2))
        CreateSearchPane();
    RegisterFileTypes(true, QCoreApplication::applicationFilePath().toStdString());
    // The window always starts on the Libraries tab.
    tabs_->setCurrentIndex(0);
    // The idle update runs when the event loop is about to wait.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, &TfrmMain::UpdateIdle);
    // The first refresh fills the format list and resets the grid's scroll.
    RefreshView(true, true);
}

TfrmMain::~TfrmMain()
{
    // commands_ is destroyed with the members, before the QWidget base deletes the grids. The
    // grids therefore drop their pointers into its icon lists first.
    grid_->SetSource(nullptr);
    favoritesGrid_->SetSource(nullptr);
}

void TfrmMain::CreateActions()
{
    // Creates one QAction per table entry, keyed by its name in actions_. Every lookup by name
    // elsewhere relies on the table holding that name.
    for (const TActionInfo& entry : MainActionTable()) {
        auto* action = new QAction(entry.Caption, this);
        action->setObjectName(entry.Name);
        // An empty shortcut string leaves the action without a key.
        if (*entry.Shortcut)
            action->setShortcut(QKeySequence(entry.Shortcut));
        action->setStatusTip(entry.Hint);
        // The tooltip is the caption without its mnemonic and ellipsis, so "&Open..." becomes
        // "Open".
        action->setToolTip(QString(entry.Caption).remove('&').remove("..."));
        // Actions whose commands come with later parts of the program stay disabled.
        action->setEnabled(false);
        actions_.insert(entry.Name, action);
    }
    // These actions show a check mark, which UpdateIdle sets from the view mode and the panes'
    // visibility.
    for (const char* name : {"atView_Species", "atView_All", "atView_Desktop", "atView_Windows", "atView_NavPane",
                             "atView_FolderPane", "atView_SearchPane", "atView_FavoritePane", "atView_PreviewPane"})
        actions_[name]->setCheckable(true);
    SetActionIcons(actions_.values());
}

void TfrmMain::CreateLayout()
{
    // Every designed size below passes through scaled, which is built from the window's font.
    const TDesignScale scaled(font());
    grid_ = new TQVImageListView2;
    // Each grid draws one of the commands' icon lists: the library's items or the favourites.
    grid_->SetSource(&commands_->Items);
    favoritesGrid_ = new TQVImageListView2;
    favoritesGrid_->SetSource(&commands_->FavoriteItems);
    // Both grids have Del, F2 and Ctrl+A: each acts in the grid that has the focus.
    const std::pair<TQVImageListView2*, const char*> gridKeys[] = {
        {grid_, "atIcon_Delete"},          {grid_, "atIcon_Rename"},          {grid_, "atIcon_SelectAll"},
        {favoritesGrid_, "atFav_Delete"}, {favoritesGrid_, "atFav_Rename"}, {favoritesGrid_, "atFav_SelectAll"}};
    for (auto [grid, name] : gridKeys) {
        // The shortcut fires only while its grid or a child of it has focus, so Del in the
        // favourites grid never deletes library icons.
        actions_[name]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid->addAction(actions_[name]);
    }

    // Left: the navigation pane over the editor pane.
    auto* left = new QSplitter(Qt::Vertical);
    paneLeft_ = left;
    tabs_ = new QTabWidget;
    const char* tabNames[] = {"Libraries", "Folders", "Search", "Favorites"};
    // Builds four pages in tab order: Libraries, Folders, Search, Favorites. Indexes 1 to 3 are
    // the ones the View menu shows and hides.
    for (int i = 0; i < 4; ++i) {
        tabPages_[i] = new QWidget;
        auto* layout = new QVBoxLayout(tabPages_[i]);
        layout->setContentsMargins(0, 0, 0, 0);
        if (i == 0) {
            libs_ = new TfrmLibs(home_, tabPages_[i]);
            // Opening from the library tree refreshes the whole view whether or not the open
            // succeeded, and returns the result to the tree.
            libs_->OnOpenLibrary = [this](const std::filesystem::path& file) {
                bool opened = commands_->OpenLibrary(file);
                RefreshView(true, true);
                return opened;
            };
            libs_->OnSendTo = [this](const std::string& target, const std::filesystem::path& file,
                                     const std::string& name) { SendLibraryTo(libs_, target, file, name); };
            layout->addWidget(libs_);
        }
        if (i == 3) {
            auto* bar = new QToolBar;
            bar->setIconSize(QSize(16, 16));
            bar->addAction(actions_["atFav_Clear"]);
            bar->addAction(actions_["atFav_Clean"]);
            bar->addAction(actions_["atFav_Export"]);
            layout->addWidget(bar);
            // The favourites grid takes the rest of the page below its toolbar.
            layout->addWidget(favoritesGrid_, 1);
        }
        tabs_->addTab(tabPages_[i], tabNames[i]);
    }
    left->addWidget(tabs_);
    panePreview_ = new QWidget;
    auto* previewLayout = new QVBoxLayout(panePreview_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* previewTitle = nullptr;
    QWidget* previewBar = TitleBar(panePreview_, previewTitle, scaled(20));
    previewTitle->setText(" Icon Editor");
    auto* closePreview = PictureButton(previewBar, "ClosePane", "Close the Icon Editor");
    closePreview->setObjectName("btnClosePreview");
    // The close button triggers the toggle action, so the pane hides and the menu's check mark
    // follows at the next idle pass.
    connect(closePreview, &QToolButton::clicked, actions_["atView_PreviewPane"], &QAction::trigger);
    previewBar->layout()->addWidget(closePreview);
    previewLayout->addWidget(previewBar);
    editor_ = new TfrmIconProp(io_, panePreview_);
    // A changed icon rebuilds the format list and keeps the library grid's scroll position.
    editor_->OnIconChanged = [this](TfrmIconProp&) { RefreshView(true, false, grid_); };
    // A repaint request only redraws the library grid, without rebuilding anything.
    editor_->OnIconRepaint = [this](TfrmIconProp&) { grid_->viewport()->update(); };
    // The editor starts empty. SelectionChanged gives it an icon when exactly one is selected.
    editor_->SetIcon(nullptr);
    previewLayout->addWidget(editor_, 1);
    left->addWidget(panePreview_);
    // The two parts share the designed height of 469: 265 for the tabs and 204 for the editor.
    left->setSizes({scaled(469 - 204), scaled(204)});

    // Right: the file pane (Folders tab only) over the library's title bar and grid.
    auto* client = new QSplitter(Qt::Vertical);
    // paneFiles_ stays empty until CreateFolderPanes fills it. UpdateIdle shows it only while the
    // Folders tab is current.
    paneFiles_ = new QWidget;
    client->addWidget(paneFiles_);
    auto* iconList = new QWidget;
    auto* listLayout = new QVBoxLayout(iconList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    QWidget* titleBar = TitleBar(iconList, libraryTitle_, scaled(20));
    auto* navigate = PictureButton(titleBar, "Navigate", "Navigate");
    navigate->setObjectName("btnNavigate");
    navigate->setText("Navigate");
    navigate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The Navigate button's menu is filled in CreateMenus.
    navigationMenu_ = new QMenu(this);
    navigate->setMenu(navigationMenu_);
    navigate->setPopupMode(QToolButton::InstantPopup);
    titleBar->layout()->addWidget(navigate);
    for (const char* name : {"atFile_Prev", "atFile_Next"}) {
        auto* button = new QToolButton(titleBar);
        button->setDefaultAction(actions_[name]);
        button->setAutoRaise(true);
        titleBar->layout()->addWidget(button);
    }
    closeLibraryButton_ = PictureButton(titleBar, "ClosePane", "Close currently opened icon library");
    closeLibraryButton_->setObjectName("btnCloseLibrary");
    // Like the editor's close button, this triggers the Close action instead of closing directly.
    connect(closeLibraryButton_, &QToolButton::clicked, actions_["atFile_Close"], &QAction::trigger);
    titleBar->layout()->addWidget(closeLibraryButton_);
    listLayout->addWidget(titleBar);
    listLayout->addWidget(grid_, 1);
    client->addWidget(iconList);
    // Gives 195 to the file pane and the remaining 274 of the designed height to the grid.
    client->setSizes({scaled(195), scaled(469 - 195)});

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->addWidget(left);
    splitter_->addWidget(client);
    // Only the right side grows when the window widens.
    splitter_->setStretchFactor(1, 1);
    paneLeft_->setMinimumWidth(30);
    setCentralWidget(splitter_);

    // Status bar: hints in panel 0, the icon count in 1, the modified state in 2.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel;
        if (i > 0) {
            // Panel 1, the icon count, is 70 designed pixels wide and panel 2, the modified state,
            // is 80; panel 0 stretches.
            panels_[i]->setFixedWidth(scaled(i == 1 ? 70 : 80));
            panels_[i]->setAlignment(Qt::AlignCenter);
        }
        statusBar()->addPermanentWidget(panels_[i], i == 0 ? 1 : 0);
    }
    // Any status tip the bar shows is copied into panel 0.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& hint) { panels_[0]->setText(hint); });

    auto* toolbar = addToolBar("Toolbar");
    toolbar->setObjectName("Toolbar");
    toolbar->setMovable(false);
    // Pictures only: the captions are the tooltips and the status bar hints.
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* name : {"atFile_New", "atFile_Open", "atFile_Save", "atView_NavPane"})
        toolbar->addAction(actions_[name]);
    toolbar->addSeparator();
    formats_ = new QComboBox;
    formats_->setObjectName("combFormats");
    // Wide enough for the longest entry the box can hold.
    formats_->setMinimumContentsLength(int(QString("256x256, 15-Bit Color").size()));
    formats_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is at least 129 designed pixels wide, or wider when its hint needs more.
    formats_->setFixedWidth(std::max(scaled(129), formats_->sizeHint().width()));
    toolbar->addWidget(formats_);
    toolbar->addSeparator();
    for (const char* name : {"atView_Species", "atView_All", "atView_Desktop", "atView_Windows"})
        toolbar->addAction(actions_[name]);
    toolbar->addSeparator();
    // The button starts without a parent; the toolbar takes ownership once addWidget adds it.
    auto* create = PictureButton(nullptr, "Create", "Create icons from Files, Folders, Images, Screen Capture, Web Pages");
    create->setObjectName("tbtnCreate");
    auto* createMenu = new QMenu(create);
    for (const char* name : {"atTool_Files", "atTool_Images", "atTool_Folders", "atTool_ScnCap", "atTool_WebPage"})
        createMenu->addAction(actions_[name]);
    create->setMenu(createMenu);
    create->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(create);
    toolbar->addAction(actions_["atTool_Export"]);
    toolbar->addSeparator();
    for (const char* name : {"atIcon_UserShell", "atTool_Search", "atTool_Clean"})
        toolbar->addAction(actions_[name]);
    toolbar->addSeparator();
    toolbar->addAction(actions_["atFile_Exit"]);
    toolbar_ = toolbar;
}

void TfrmMain::PlaceWindow()
{
    const TDesignScale scaled(font());
    // The designed size, widened where the toolbar or the navigation tabs need more,
    // at most the screen, centred on it.
    // A width the user saved stays as it is; the default one shows all four tabs.
    int left = config_.GetInteger("Pictavo_MainForm", "LibListWidth");
    if (config_.IsDefaultInteger("Pictavo_MainForm", "LibListWidth")) {
        QTabBar allTabs; // the hidden tabs count too: the user may show them
        allTabs.setFont(tabs_->tabBar()->font());
        for (int i = 0; i < tabs_->count(); ++i)
            allTabs.addTab(tabs_->tabText(i));
        // At 1:1 scale, a configured 216 with a tab bar hint of 250 and a frame width of 1 gives
        // max(216, 252) = 252.
        left = std::max(scaled(left), allTabs.sizeHint().width() + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    }
    // The left pane is never narrower than its minimum of 30.
    left = std::max(left, paneLeft_->minimumWidth());
    // The width is the largest of 766, the toolbar's hint, and the left pane plus 550 for the
    // right side; at 1:1, a 300-pixel left pane gives 850. The height is 469.
    QSize size(std::max({scaled(766), toolbar_->sizeHint().width(), left + scaled(766 - 216)}), scaled(469));
    QRect screenArea = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // On a small screen the size is cut down before centring.
    size = size.boundedTo(screenArea.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screenArea));
    // The left pane keeps its width and the rest goes to the grid.
    splitter_->setSizes({left, size.width() - left});
}

void TfrmMain::CreateMenus()
{
    // Names that begin with '|' become separators.
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (*name == '|')
                menu->addSeparator();
            else
                menu->addAction(actions_[name]);
        }
    };
    // The recent entries occupy fixed slots 1 to 4. UpdateIdle hides the empty ones.
    add(menuBar()->addMenu("&Library"), {"atFile_New", "atFile_Open", "atFile_Close", "|", "atFile_Save", "atFile_Saveas",
                                         "|", "atFile_Properties", "|", "atTool_Clean", "|", "atFile_Recent1",
                                         "atFile_Recent2", "atFile_Recent3", "atFile_Recent4", "|", "atFile_Exit"});
    QMenu* icon = menuBar()->addMenu("&Icon");
    add(icon, {"atIcon_Properties", "atIcon_Transparent", "|"});
    add(icon->addMenu(ActionIcon("atIcon_UserShell"), "She&ll"), {"atIcon_UserShell", "atIcon_EditWith"});
    add(icon, {"|", "atIcon_Cut", "atIcon_Copy", "atIcon_Paste", "atIcon_Delete", "atIcon_Undelete", "|",
               "atIcon_DeleteFormat", "|", "atIcon_SelectAll", "atIcon_InvertSelect", "|", "atIcon_Rename"});
    add(menuBar()->addMenu("&Extract && Export"), {"atTool_Files", "atTool_Images", "atTool_Folders", "atTool_ScnCap",
                                                   "atTool_WebPage", "|", "atTool_Export"});
    add(menuBar()->addMenu("&Tools"), {"atTool_Download", "|", "atTool_Search", "atTool_SearchICL"});
    add(menuBar()->addMenu("&Activity"), {"atTool_Camera", "atTool_HTMLGen"});
    QMenu* view = menuBar()->addMenu("&View");
    add(view, {"atView_Species", "atView_All", "atView_Desktop", "atView_Windows", "|"});
    add(view->addMenu(ActionIcon("atView_SortName"), "Arrange Icons by"), {"atView_SortName", "atView_SortImageCount", "atView_SortFormat"});
    add(view, {"|", "atView_NavPane", "|"});
    navPaneMenu_ = view->addMenu(ActionIcon("atView_NavPane"), "Navigation Pane");
    add(navPaneMenu_, {"atView_FolderPane", "atView_SearchPane", "atView_FavoritePane"});
    add(view, {"|", "atView_PreviewPane", "|", "atView_BackColor"});
    add(menuBar()->addMenu("&Help"), {"atHelp_Help", "|", "atHelp_CheckNew", "atHelp_SendEmail", "atHelp_Home", "|",
                                      "atHelp_About"});
    // The Navigate menu reuses the same actions, so its entries are enabled and disabled together
    // with the main menu's.
    add(navigationMenu_, {"atFile_Saveas", "atTool_Clean", "atTool_SearchICL", "|", "atTool_Download", "|",
                          "atTool_Camera", "atTool_HTMLGen", "|"});
    add(navigationMenu_->addMenu(ActionIcon("atView_SortName"), "Arrange Icon by"), {"atView_SortName", "atView_SortImageCount", "atView_SortFormat"});
    add(navigationMenu_, {"|", "atFile_Properties"});
}

void TfrmMain::ConnectCommands()
{
    // Connects a named action's triggered signal to a handler that runs in this window's context.
    auto on = [this](const char* name, auto&& handler) { connect(actions_[name], &QAction::triggered, this, handler); };
    // New and Close run the same steps: close the library and show the empty view.
    on("atFile_New", [this] { commands_->CloseLibrary(); RefreshView(true, true); });
    on("atFile_Close", [this] { commands_->CloseLibrary(); RefreshView(true, true); });
    on("atFile_Open", [this] { OpenAndRefresh({}); });
    on("atFile_Save", [this] { commands_->Save(); });
    on("atFile_Saveas", [this] { commands_->SaveAs(); });
    on("atFile_Exit", [this] { close(); });
    // There are four Recent actions. The index is checked against the list when triggered, because
    // the list may hold fewer entries than slots.
    for (int i = 0; i < 4; ++i)
        on(QString("atFile_Recent%1").arg(i + 1).toUtf8().constData(), [this, i] {
            if (std::size_t(i) < commands_->Recent().size())
                OpenAndRefresh(commands_->Recent()[std::size_t(i)]);
        });
    // Prev and Next do nothing when there is no target.
    on("atFile_Prev", [this] { if (auto target = commands_->PrevTarget()) OpenAndRefresh(*target); });
    on("atFile_Next", [this] { if (auto target = commands_->NextTarget()) OpenAndRefresh(*target); });
    // These selection changes do not come from the grid, so the grid is repainted and
    // SelectionChanged is called by hand.
    on("atIcon_SelectAll", [this] { commands_->Items.SelectAll(); grid_->viewport()->update(); SelectionChanged(); });
    on("atIcon_InvertSelect", [this] { commands_->Items.InvertSelection(); grid_->viewport()->update(); SelectionChanged(); });
    on("atTool_Images", [this] {
        TBitmap bitmap;
        AddFromBitmap("", bitmap, true);
    });
    on("atTool_Clean", [this] {
        // Cleaning changes the library's icons, so the format list is rebuilt and the scroll
        // reset.
        commands_->EliminateDuplicates(commands_->Library, commands_->Items);
        RefreshView(true, true);
        SelectionChanged();
    });
    on("atFav_Clean", [this] {
        commands_->EliminateDuplicates(commands_->Favorites, commands_->FavoriteItems);
        RefreshView(false, true, favoritesGrid_);
    });
    on("atFav_SelectAll", [this] { commands_->FavoriteItems.SelectAll(); favoritesGrid_->viewport()->update(); });
    on("atFav_InvertSelect", [this] { commands_->FavoriteItems.InvertSelection(); favoritesGrid_->viewport()->update(); });
    on("atView_Desktop", [this] { SetViewMode(vmDesktop); });
    on("atView_Windows", [this] { SetViewMode(vmWindows); });
    on("atView_All", [this] { SetViewMode(vmRaw); });
    on("atView_Species", [this] { ChooseFormat(); });
    for (auto [name, key] : {std::pair{"atView_SortName", 1}, std::pair{"atView_SortImageCount", 2}, std::pair{"atView_SortFormat", 3}})
        on(name, [this, key = key] {
            commands_->Items.Sort(key); // clears the selection
            RefreshView(false, true);
            SelectionChanged();
        });
    on("atView_BackColor", [this] {
        TColor old = commands_->Items.BackColor();
        // TColor keeps red in the low byte, then green, then blue. For example, 0x563412 opens the
        // dialog at red 0x12, green 0x34, blue 0x56 and packs back to the same value.
        QColor chosen = QColorDialog::getColor(QColor(old & 0xFF, (old >> 8) & 0xFF, (old >> 16) & 0xFF), this);
        // A cancelled colour dialog gives an invalid colour, and nothing changes.
        if (!chosen.isValid())
            return;
        commands_->Items.SetBackColor(TColor(chosen.red() | chosen.green() << 8 | chosen.blue() << 16));
        grid_->viewport()->update();
    });
    on("atView_NavPane", [this] { paneLeft_->setVisible(!paneLeft_->isVisible()); });
    on("atView_PreviewPane", [this] { panePreview_->setVisible(!panePreview_->isVisible()); });
    const std::pair<const char*, int> tabActions[] = {{"atView_FolderPane", 1}, {"atView_SearchPane", 2}, {"atView_FavoritePane", 3}};
    // Each pane action toggles its tab's visibility.
    for (auto [name, tab] : tabActions)
        on(name, [this, tab = tab] { tabs_->setTabVisible(tab, !tabs_->isTabVisible(tab)); });
    // This is connected after the toggle, so it runs second and sees the new visibility. It builds
    // the pane only when the tab has just been shown.
    on("atView_FolderPane", [this] {
        if (tabs_->isTabVisible(1))
            CreateFolderPanes();
    });
    on("atView_SearchPane", [this] {
        if (tabs_->isTabVisible(2))
            CreateSearchPane();
    });
    on("atTool_Search", [this] {
        // Search shows the left pane and its tab even if the user had hidden them, then puts the
        // focus in the keyword box.
        paneLeft_->show();
        tabs_->setTabVisible(2, true);
        CreateSearchPane();
        tabs_->setCurrentIndex(2);
        search_->edtKeyword->setFocus();
    });
    on("atHelp_About", [this] { TfrmAbout(this).exec(); });
    // A failure to open a page or a mail is the desktop's to report.
    on("atHelp_Help", [this] { openUrl_(QUrl::fromLocalFile(QString::fromStdString(HelpIndexFile().string()))); });
    on("atHelp_Home", [this] { openUrl_(QUrl(QString::fromUtf8(kHomePage))); });
    on("atHelp_CheckNew", [this] { openUrl_(QUrl(QString::fromUtf8(kNewVersionPage))); });
    on("atHelp_SendEmail", [this] {
        QUrl mail("mailto:" + QString::fromUtf8(kSupportMail));
        QUrlQuery query;
        query.addQueryItem("subject", QString::fromUtf8(kSupportMailSubject));
        mail.setQuery(query);
        openUrl_(mail);
    });
    on("atTool_Files", [this] { ExtractIconsFromFiles(); });
    on("atTool_Folders", [this] { ExtractIconsFromFolder(); });
    on("atTool_WebPage", [this] { ExtractIconsFromWebPages(); });
    // Searching libraries needs the library tree loaded. The hooks let the search ask whether a
    // file is already in the tree and add one to a folder.
    on("atTool_SearchICL", [this] {
        if (!libs_->IsLoaded())
            libs_->LoadLibraryTree();
        TLibraryTreeHooks tree{
            [this](const std::filesystem::path& file) { return libs_->FindLibrary(file) != nullptr; },
            [this](const std::filesystem::path& file, const std::string& folder) { libs_->AddLibraryToFolder(file, folder); }};
        ExecuteSearchLibraries(this, config_, libs_->Tree().FolderPaths(), std::move(tree));
    });
    on("atFile_Properties", [this] { ShowLibraryProperties(this, commands_->Library, commands_->FileName()); });
    on("atTool_Export", [this] {
        ExecuteExport(this, config_, commands_->Items,
                      commands_->FileName().empty() ? "Untitled" : commands_->FileName().stem().string());
    });
    on("atFav_Export", [this] { ExecuteExport(this, config_, commands_->FavoriteItems, "Favorite"); });
    on("atTool_ScnCap", [this] {
        TBitmap bitmap;
        int kind = 0;
        if (!io_.ScreenCaptureImporter()->GetImage({}, kind, &bitmap))
            return; // cancelled or failed: nothing more, nothing shown
        // The Icon style's square is the icon as it is; other pictures go through the converter.
        AddFromBitmap({}, bitmap, kind != csIcon);
    });
    on("atTool_Camera", [this] { ExecuteCamera(this, config_, grid_->Picture(), commands_->FileName(), openUrl_); });
    on("atTool_HTMLGen", [this] { ShowHtmlGenerator(this, config_, commands_->Items, commands_->FileName(), openUrl_); });
    on("atTool_Download", [this] {
        // Downloaded libraries are imported through ImportPublishLibrary, which files them into
        // the library tree.
        TfrmWebIcons(config_, home_, TSecretStore::Desktop(),
                     [this](const std::filesystem::path& file) { return ImportPublishLibrary(file); }, this)
            .exec();
    });
    // Tags 1 to 4 each give one save format. Its upper-cased extension names both actions, so an
    // extension ico names atTool_SaveICO and atFav_SaveICO, and the tag is kept as each action's
    // data.
    for (int tag = 1; tag <= 4; ++tag) {
        QString extension = QString(SaveAsFormat(tag).Extension).toUpper();
        QAction* save = actions_["atTool_Save" + extension];
        save->setData(tag);
        connect(save, &QAction::triggered, this,
                [this, tag] { SaveSelectedAs(tag, commands_->Library, commands_->Items); });
        QAction* saveFavorites = actions_["atFav_Save" + extension];
        saveFavorites->setData(tag);
        connect(saveFavorites, &QAction::triggered, this,
                [this, tag] { SaveSelectedAs(tag, commands_->Favorites, commands_->FavoriteItems); });
    }
    // activated fires on a user's pick, even of the same entry, but not when RebuildFormatList
    // refills the box.
    connect(formats_, &QComboBox::activated, this, [this] { ChooseFormat(); });
    connect(grid_, &TQVImageListView2::SelectedChange, this, &TfrmMain::SelectionChanged);
    connect(grid_, &TQVImageListView2::ContextMenu, this, &TfrmMain::ShowIconMenu);
    connect(favoritesGrid_, &TQVImageListView2::ContextMenu, this, &TfrmMain::ShowFavoritesMenu);
    // Icons dragged from the library to the favourites are copied as they are.
    favoritesGrid_->TakesIconsFrom = grid_;
    // A drop from the library grid adds the library's selected icons to the favourites and scrolls
    // the favourites grid.
    connect(favoritesGrid_, &TQVImageListView2::DropIcons, this, [this] {
        iconCommands_->AddToFavorites(SelectedIcons(commands_->Items));
        RefreshView(false, false, favoritesGrid_);
        favoritesGrid_->ScrollTo(1);
    });
    // Files dropped on either grid are added to the list that grid shows.
    for (TQVImageListView2* grid : {grid_, favoritesGrid_})
        connect(grid, &TQVImageListView2::DropFiles, this, [this, grid](const QStringList& files) { AddFiles(files, grid); });
    ConnectIconCommands();
}

void TfrmMain::ConnectIconCommands()
{
    // The handlers below capture the two lists and the icon commands by reference rather than
    // through commands_.
    auto on = [this](const char* name, auto&& handler) { connect(actions_[name], &QAction::triggered, this, handler); };
    TSPIconList2& items = commands_->Items;
    TSPIconList2& favorites = commands_->FavoriteItems;
    TIconCommands& icons = *iconCommands_;
    on("atIcon_Delete", [this, &icons, &items] {
        // Each command reports whether it changed anything, and only then is the view refreshed,
        // keeping the scroll position.
        if (icons.Delete(items)) {
            RefreshView(true, false);
            SelectionChanged();
        }
    });
    on("atFav_Delete", [this, &icons, &favorites] {
        if (icons.Delete(favorites))
            RefreshView(true, false, favoritesGrid_);
    });
    on("atIcon_Undelete", [this, &icons] {
        if (icons.Undelete())
            RefreshView(true, false);
    });
    on("atIcon_Rename", [this, &items] {
        // Rename starts only when OnlySelectedItemInView yields an index; otherwise the grid stays
        // as it is.
        if (int target = OnlySelectedItemInView(items, grid_->Layout()); target >= 0)
            grid_->BeginEdit(target, true);
    });
    on("atFav_Rename", [this, &favorites] {
        if (int target = OnlySelectedItemInView(favorites, favoritesGrid_->Layout()); target >= 0)
            favoritesGrid_->BeginEdit(target, true);
    });
    // The editor pane already shows the one selected icon; these bring it into view.
    for (const char* name : {"atIcon_Properties", "atIcon_DeleteFormat"})
        on(name, [this, &items] {
            if (OnlySelectedItemInView(items, grid_->Layout()) < 0)
                return;
            paneLeft_->show();
            panePreview_->show();
        });
    on("atIcon_Transparent", [this, &icons] {
        if (icons.MakeTransparent()) {
            grid_->viewport()->update();
            SelectionChanged(); // the page sizes may have changed
        }
    });
    on("atIcon_Cut", [this, &icons] {
        if (icons.Cut()) {
            RefreshView(true, false);
            SelectionChanged();
        }
    });
    on("atIcon_Copy", [&icons] { icons.Copy(); });
    on("atIcon_Paste", [this, &icons] {
        if (icons.Paste())
            RefreshView(true, false);
    });
    on("atIcon_AddFav", [this, &icons, &items] {
        if (icons.AddToFavorites(SelectedIcons(items)))
            RefreshView(false, false, favoritesGrid_);
    });
    on("atIcon_CopyFavto", [this, &icons] {
        if (icons.CopyFavoritesToLibrary()) {
            RefreshView(true, false);
            grid_->ScrollTo(1);
        }
    });
    on("atFav_Clear", [this, &icons] {
        if (icons.ClearFavorites())
            RefreshView(true, true, favoritesGrid_);
    });
    on("atIcon_UserShell", [this, &items] {
        // The plain shell edit needs exactly one selected icon and a configured command. Edit With
        // asks for the command first.
        if (items.SelectedCount() == 1 && !shellEdit_->Command.empty())
            ShellEditWith(shellEdit_->Command);
    });
    on("atIcon_EditWith", [this, &items] {
        std::string command;
        if (items.SelectedCount() == 1 && ExecuteEditWith(this, *shellEdit_, command))
            ShellEditWith(command);
    });
    // A double click edits with the configured command, and does nothing when none is set.
    connect(grid_, &TQVImageListView2::ItemDoubleClicked, this, [this] {
        if (!shellEdit_->Command.empty())
            ShellEditWith(shellEdit_->Command);
    });
}

void TfrmMain::CreateFolderPanes()
{
    // The panes are built once, on first need; later calls return early.
    if (folders_)
        return;
    folders_ = new TfrmFolder;
    tabPages_[1]->layout()->addWidget(folders_);
    files_ = new TfrmFile(config_, io_, *this);
    auto* layout = new QVBoxLayout(paneFiles_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(files_);
    // A file extracted from the file pane is added to the library grid, and its new icons are
    // selected.
    files_->OnExtractFile = [this](const std::filesystem::path& file) {
        AddFiles({QString::fromStdString(file.string())}, grid_, true);
    };
    // Choosing a folder in the tree lists it in the file pane.
    folders_->OnFolderChosen = [this](const QString& folder) { files_->SetFolder(folder); };
}

void TfrmMain::CreateSearchPane()
{
    if (search_)
        return;
    search_ = new TfrmIconSearchOpt;
    // A short navigation pane scrolls the boxes instead of squeezing them.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(search_);
    tabPages_[2]->layout()->addWidget(scroll);
    // The connection is queued, so the search runs after the search pane's emitting code has
    // returned.
    connect(search_, &TfrmIconSearchOpt::RunIconSearch, this, &TfrmMain::RunIconSearch, Qt::QueuedConnection);
}

void TfrmMain::RunIconSearch()
{
    // Results go into an empty library, so the current one is closed first.
    commands_->CloseLibrary();
    RefreshView(true, true);
    if (commands_->IsLibraryModified())
        return; // the user kept the library
    if (!libs_->IsLoaded())
        libs_->LoadLibraryTree();
    std::vector<std::filesystem::path> libraries;
    libs_->ListLibraries(libraries);
    // Every library in the tree is searched, filtered by the pane's request.
    SearchIcons(this, commands_->Library, std::move(libraries), IconSearchFilter(search_->Request()));
    // Counting from index 0 covers everything the search added. With no hits, the view stays as
    // refreshed above.
    if (TIconCommands::SelectAdded(commands_->Items, 0) > 0) {
        RefreshView(true, true);
        SelectionChanged();
    }
}

void TfrmMain::AddFiles(const QStringList& files, TQVImageListView2* grid, bool selectAdded)
{
    std::vector<std::filesystem::path> names;
    for (const QString& file : files)
        names.push_back(file.toStdString());
    // The target list follows the grid: the favourites grid adds to the favourites, and any other
    // grid adds to the library.
    TSPIconList2& items = grid == favoritesGrid_ ? commands_->FavoriteItems : commands_->Items;
    // The count before the add marks where the new icons start, so SelectFrom selects only those.
    int before = items.Count();
    if (iconCommands_->AddFiles(names, items) > 0) {
        if (selectAdded)
            TIconCommands::SelectFrom(items, before);
        RefreshView(true, false, grid);
        grid->ScrollTo(1);
        // SelectionChanged concerns the library's selection, so it runs only for the library grid.
        if (selectAdded && grid == grid_)
            SelectionChanged();
    }
}

void TfrmMain::ExtractIconsFromFiles()
{
    std::string masks;
    QFileDialog dialog(this, "Extract icons from files", QString(), QtFilter(io_.BuildOpenFilter(2, nullptr, masks)));
    // Several files may be chosen at once, and all their new icons end up selected.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() == QDialog::Accepted)
        AddFiles(dialog.selectedFiles(), grid_, true);
}

void TfrmMain::ExtractIconsFromFolder()
{
    std::string folder;
    bool includeSubfolders = false;
    if (!ExecuteSearchFolder(this, config_, folder, includeSubfolders))
        return;
    TQVIconList& library = commands_->Library;
    // Icons added by the extraction start at this count.
    int before = library.Count();
    ::ExtractFromFolder(this, library, folder, includeSubfolders);
    ShowAddedIcons(before);
}

void TfrmMain::ExtractIconsFromWebPages()
{
    // Without a browser function the action stays disabled and this does nothing.
    if (!webPageBrowser_)
        return;
    int before = commands_->Library.Count();
    webPageBrowser_(this, commands_->Library);
    ShowAddedIcons(before);
}

void TfrmMain::ShowAddedIcons(int before)
{
    // Nothing is refreshed when SelectAdded reports no icons from index before onward.
    if (TIconCommands::SelectAdded(commands_->Items, before) > 0) {
        RefreshView(true, false);
        grid_->ScrollTo(1);
        SelectionChanged();
    }
}

int TfrmMain::ExtractFromFiles(TQVIconList& list, const std::vector<std::filesystem::path>& files)
{
    // Forwards to the free function with this window as the parent.
    return ::ExtractFromFiles(this, list, files);
}

void TfrmMain::AddFromBitmap(const std::string& name, TBitmap& bitmap, bool convert)
{
    if (iconCommands_->AddFromBitmap(name, bitmap, convert) > 0) {
        RefreshView(true, false);
        grid_->ScrollTo(1);
        SelectionChanged();
    }
}

void TfrmMain::ShellEditWith(const std::string& command)
{
    // The icon is written to a file, an outside editor opens it, and this waits. The file is read
    // back into the icon only after the editor ends normally.
    TQVIcon* icon = iconCommands_->FirstSelectedIcon();
    if (!icon)
        return;
    std::string name = icon->Name();
    TShellEditFile file;
    std::string library = commands_->FileName().empty() ? "Untitled" : commands_->FileName().stem().string();
    if (!file.Write(*icon, library)) {
        Show(file.LastError);
        return;
    }
    std::optional<TEditorLaunch> launch = BuildEditorLaunch(command, file.File());
    // A command that cannot be turned into a launch is reported with its trimmed text.
    if (!launch) {
        Show("Create process [" + Trimmed(command) + "] failed");
        return;
    }
    TfrmShellEditWait::TResult result = ExecuteWaitFor(this, *launch, name);
    if (result == TfrmShellEditWait::wrAborted)
        file.Keep(); // the editor still has it open
    // Any result other than a normal end leaves the icon as it was.
    if (result != TfrmShellEditWait::wrEnded)
        return;
    if (!file.ReadBack(io_, *icon)) {
        Show(file.LastError);
        return;
    }
    // The edited icon may have different pages, so the formats and the status bar are refreshed.
    RefreshView(true, false);
    SelectionChanged();
}

void TfrmMain::OpenAndRefresh(const std::filesystem::path& name)
{
    commands_->OpenLibrary(name);
    RefreshView(true, true);
}

void TfrmMain::HandleCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    // A first argument ending in .SPL, in any letter case, is an import, and the remaining
    // arguments are then ignored.
    if (arguments.first().endsWith(".SPL", Qt::CaseInsensitive)) {
        pendingImport_ = arguments.first();
        // Before the first show, the import waits for event(), which queues it behind the library
        // tree's load.
        if (libraryPaneLoaded_)
            ImportPendingLater();
        return;
    }
    for (const QString& argument : arguments)
        OpenAndRefresh(argument.toStdString());
}

void TfrmMain::OpenHandedOver(const QStringList& arguments)
{
    // A modal window (a question, the wait for an outside editor) may hold an icon of
    // the open library: the handed-over files open once it has closed.
    if (QApplication::activeModalWidget()) {
        // Tries again every 250 ms until no modal window is open.
        QTimer::singleShot(250, this, [this, arguments] { OpenHandedOver(arguments); });
        return;
    }
    for (const QString& argument : arguments)
        OpenAndRefresh(argument.toStdString());
    // Clears the minimised state while keeping any maximised one, then brings the window to the
    // front.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TfrmMain::ShowIconMenu(QPoint point, bool byKeyboard)
{
    // From the keyboard the menu is the selection's; a click selects what it is on.
    TGridLayout::TPart part;
    // From the keyboard, any selection counts as being on an item. From the mouse, the point must
    // hit an item in a part other than ptCell. The point is in the grid viewport's coordinates.
    bool onItem = byKeyboard ? commands_->Items.SelectedCount() > 0
                             : grid_->ItemAt(point.x(), point.y(), part) >= 0 && part != TGridLayout::ptCell;
    // With at most one icon selected, a right click first selects what it is on. With several
    // selected, the selection stays, so the menu acts on all of them.
    if (!byKeyboard && commands_->Items.SelectedCount() <= 1)
        grid_->ClickAt(point);
    QMenu menu(this);
    if (onItem) {
        for (const char* name : {"atIcon_Properties", "atIcon_Transparent", "atIcon_UserShell", "|", "atIcon_Delete",
                                 "atIcon_Undelete", "atIcon_DeleteFormat", "|", "atIcon_Rename", "|", "atTool_SaveICO",
                                 "atTool_SaveBMP", "atTool_SaveJPG", "atTool_SavePNG", "atTool_Export", "|",
                                 "atIcon_AddFav"})
            *name == '|' ? (void)menu.addSeparator() : menu.addAction(actions_[name]);
        // When a shell command is set, the shell entry is the menu's default entry.
        if (!shellEdit_->Command.empty())
            menu.setDefaultAction(actions_["atIcon_UserShell"]);
    } else {
        menu.addAction(actions_["atView_BackColor"]);
        menu.addAction(actions_["atFile_Properties"]);
    }
    // Recomputes enabled states now, because the click may have changed the selection after the
    // last idle pass.
    UpdateIdle();
    menu.exec(grid_->viewport()->mapToGlobal(point));
}

void TfrmMain::ShowFavoritesMenu(QPoint point, bool byKeyboard)
{
    // Same rule as the library menu: a click selects first only when at most one favourite is
    // selected.
    if (!byKeyboard && commands_->FavoriteItems.SelectedCount() <= 1)
        favoritesGrid_->ClickAt(point);
    QMenu menu(this);
    for (const char* name : {"atFav_Clear", "atFav_Clean", "|", "atFav_Delete", "atFav_Rename", "|", "atFav_SaveBMP",
                             "atFav_SaveICO", "atFav_SavePNG", "atFav_SaveJPG", "atFav_Export", "|", "atIcon_CopyFavto",
                             "|", "atFav_SelectAll", "atFav_InvertSelect"})
        *name == '|' ? (void)menu.addSeparator() : menu.addAction(actions_[name]);
    UpdateIdle();
    menu.exec(favoritesGrid_->viewport()->mapToGlobal(point));
}

void TfrmMain::SaveSelectedAs(int tag, TQVIconList& list, const TSPIconList2& items)
{
    std::vector<int> selection = items.GetSelectedIndexes();
    if (selection.empty())
        return;
    const TSaveAsFormat& format = SaveAsFormat(tag);
    // Icons without a usable name are numbered after the library.
    std::string prefix = commands_->FileName().empty() ? "Untitled" : commands_->FileName().stem().string();
    TIconSaveCommands save(io_);
    bool saved = false;
    // With one icon, a Save As dialog proposes its name with '/' turned into '_', so "a/b" becomes
    // "a_b." followed by the extension.
    if (selection.size() == 1) {
        QFileDialog dialog(this, "Save As");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QtFilter(format.Filter));
        dialog.setDefaultSuffix(format.Extension);
        QString name = QString::fromStdString(list.Items(selection.front())->Name()).replace('/', '_');
        dialog.selectFile(name + "." + format.Extension);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        saved = save.SaveIcon(list, selection.front(), dialog.selectedFiles().first().toStdString(), tag, prefix);
    } else {
        // With several icons, the user chooses a folder; the dialog starts with nothing
        // preselected because the path is empty.
        QString folder;
        if (!ExecuteSelectDirectory(this, folder))
            return;
        saved = save.SaveIcons(list, selection, folder.toStdString(), tag, prefix);
    }
    // Failures show the saver's message. Cancelling either dialog returns earlier and shows
    // nothing.
    if (!saved)
        Show(save.LastError);
}

void TfrmMain::SetViewMode(TViewMode mode)
{
    // Width, bit count and height are zero; only the specific-format mode uses them.
    commands_->Items.SetViewMode(mode, 0, 0, 0);
    // Changing the mode keeps the format list and the scroll position.
    RefreshView(false, false);
}

void TfrmMain::RebuildFormatList()
{
    TSPIconList2& items = commands_->Items;
    items.RebuildFormats();
    formats_->clear();
    QStringList names;
    std::vector<std::pair<QString, int>> entries;
    // Each entry carries its index among the list's formats, because sorting by text reorders the
    // entries.
    for (int i = 0; i < items.FormatCount(); ++i) {
        const TImageFormat& format = items.FormatAt(i);
        entries.emplace_back(QString::fromStdString(FormatText(format.Width, format.Height, format.BitCount)), i);
    }
    // Sorting compares text, so a text starting "128x128" comes before one starting "16x16", since
    // '2' sorts before '6'.
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, index] : entries)
        formats_->addItem(name, index);
}

void TfrmMain::ChooseFormat()
{
    int entry = formats_->currentIndex();
    // An empty box or no current entry leaves the view as it is.
    if (formats_->count() == 0 || entry < 0)
        return;
    int index = formats_->itemData(entry).toInt();
    // An index left over from before a rebuild is ignored.
    if (index < 0 || index >= commands_->Items.FormatCount())
        return;
    const TImageFormat& format = commands_->Items.FormatAt(index);
    commands_->Items.SetViewMode(vmSpecific, format.Width, format.BitCount, format.Height);
    grid_->Refresh();
}

void TfrmMain::RefreshView(bool rebuildFormats, bool resetScroll, TQVImageListView2* grid)
{
    // A null grid means the library grid.
    if (!grid)
        grid = grid_;
    // Formats belong to the library, so a refresh of the favourites grid never rebuilds them.
    if (rebuildFormats && grid != favoritesGrid_) {
        TSPIconList2& items = commands_->Items;
        // Keep the Specific-mode format selected when the new library has it.
        QString current;
        if (items.GetViewMode() == vmSpecific)
            current = formats_->currentText();
        RebuildFormatList();
        int keep = formats_->findText(current);
        // When the old text is gone, as after opening another library, the first entry is taken.
        formats_->setCurrentIndex(keep >= 0 ? keep : 0);
        if (items.GetViewMode() == vmSpecific) {
            // ChooseFormat refreshes the library grid itself, so the general refresh below is
            // skipped.
            ChooseFormat();
            if (resetScroll)
                grid_->ScrollTo(0);
            return;
        }
    }
    grid->Refresh();
    if (resetScroll)
        grid->ScrollTo(0);
}

void TfrmMain::SelectionChanged()
{
    TSPIconList2& items = commands_->Items;
    int selected = items.SelectedCount();
    // The editor shows an icon only while exactly one is selected.
    if (selected != 1)
        editor_->SetIcon(nullptr);
    if (selected == 0) {
        panels_[0]->clear();
    } else if (selected > 1) {
        panels_[0]->setText(QString("%1 icons selected").arg(selected));
    } else {
        // With a count of one, FirstSelectedIcon is taken as non-null.
        TQVIcon& icon = *iconCommands_->FirstSelectedIcon();
        editor_->SetIcon(&icon);
        // The size is the name's length plus each page's image size. The English locale groups
        // thousands, so 12345 shows as "12,345".
        qint64 size = qint64(icon.Name().size());
        for (int page = 0; page < icon.ImageCount(); ++page)
            size += icon.ImageSize(page);
        panels_[0]->setText(QString("%1   - images(%2) size(%3)")
                                .arg(QString::fromStdString(icon.Name()))
                                .arg(icon.ImageCount())
                                .arg(QLocale(QLocale::English).toString(size)));
    }
}

void TfrmMain::UpdateIdle()
{
    TSPIconList2& items = commands_->Items;
    bool modified = commands_->IsLibraryModified();
    int count = commands_->Library.Count();
    // Covers any in-place edit in the two grids, the library tree or the file pane's folders.
    bool editing = grid_->IsEditing() || favoritesGrid_->IsEditing() || libs_->IsEditing() ||
                   (files_ && files_->IsEditingFolder());
    // While a name is being edited, Del is taken off the three delete actions, so the key reaches
    // the editor instead of deleting icons or libraries.
    QKeySequence del = editing ? QKeySequence() : QKeySequence(Qt::Key_Delete);
    for (QAction* action : {actions_["atIcon_Delete"], actions_["atFav_Delete"], libs_->Action("atLib_Delete")})
        if (action->shortcut() != del)
            action->setShortcut(del);
    // Panel 1 is blank for an empty library.
    QString panel1 = count ? QString("%1 icons").arg(count) : QString();
    if (panels_[1]->text() != panel1)
        panels_[1]->setText(panel1);
    QString panel2 = modified ? "Modified" : "";
    if (panels_[2]->text() != panel2)
        panels_[2]->setText(panel2);
    QString file = commands_->FileName().empty() ? "Untitled" : QString::fromStdString(commands_->FileName().filename().string());
    QString caption = QString("%1 -- %2").arg(kTitle, file);
    if (windowTitle() != caption)
        setWindowTitle(caption);
    if (libraryTitle_->text() != file)
        libraryTitle_->setText(file);
    formats_->setEnabled(items.GetViewMode() == vmSpecific);
    // An empty hint panel falls back to the F1 text.
    if (panels_[0]->text().trimmed().isEmpty())
        panels_[0]->setText("For Help, press F1");
    closeLibraryButton_->setEnabled(items.Count() > 0 || modified);
    bool filesTab = tabs_->currentIndex() == 1;
    // The file pane follows the current tab and is shown on Folders only.
    if (paneFiles_->isVisible() != filesTab)
        paneFiles_->setVisible(filesTab);
    navPaneMenu_->setEnabled(paneLeft_->isVisible());
    // When only the Libraries tab is left, the tab bar is hidden.
    tabs_->tabBar()->setVisible(tabs_->isTabVisible(1) || tabs_->isTabVisible(2) || tabs_->isTabVisible(3));

    // Every action starts disabled in CreateActions; this idle pass is what enables each one.
    SetIfChanged(actions_["atFile_New"], true);
    SetIfChanged(actions_["atFile_Open"], true);
    SetIfChanged(actions_["atFile_Exit"], true);
    for (const char* name : {"atHelp_About", "atHelp_Help", "atHelp_Home", "atHelp_CheckNew", "atHelp_SendEmail",
                             "atFile_Properties", "atTool_SearchICL", "atTool_ScnCap", "atTool_Files",
                             "atTool_Folders"})
        SetIfChanged(actions_[name], true);
    for (const char* name : {"atTool_SaveICO", "atTool_SaveBMP", "atTool_SaveJPG", "atTool_SavePNG"})
        SetIfChanged(actions_[name], items.SelectedCount() > 0);
    for (const char* name : {"atFav_SaveICO", "atFav_SaveBMP", "atFav_SaveJPG", "atFav_SavePNG"})
        SetIfChanged(actions_[name], commands_->FavoriteItems.SelectedCount() > 0);
    SetIfChanged(actions_["atFile_Close"], items.Count() > 0 || modified);
    SetIfChanged(actions_["atFile_Save"], modified);
    SetIfChanged(actions_["atFile_Saveas"], items.Count() > 0);
    SetIfChanged(actions_["atIcon_SelectAll"], items.Count() > 0);
    SetIfChanged(actions_["atIcon_InvertSelect"], items.Count() > 0);
    // Cleaning needs at least two icons in the library.
    SetIfChanged(actions_["atTool_Clean"], count > 1);
    SetIfChanged(actions_["atTool_Search"], true);
    SetIfChanged(actions_["atTool_Download"], true);
    SetIfChanged(actions_["atTool_Images"], true);
    SetIfChanged(actions_["atTool_WebPage"], webPageBrowser_ != nullptr);
    SetIfChanged(actions_["atTool_Export"], items.Count() > 0);
    SetIfChanged(actions_["atFav_Export"], commands_->FavoriteItems.Count() > 0);
    // The camera needs the grid to have painted at least once and at least one icon.
    SetIfChanged(actions_["atTool_Camera"], grid_->HasPainted() && items.Count() > 0);
    SetIfChanged(actions_["atTool_HTMLGen"], items.Count() > 0);
    SetIfChanged(actions_["atFav_Clean"], commands_->Favorites.Count() > 1);
    SetIfChanged(actions_["atFav_SelectAll"], commands_->FavoriteItems.Count() > 0);
    SetIfChanged(actions_["atFav_InvertSelect"], commands_->FavoriteItems.Count() > 0);
    for (const char* name : {"atView_Species", "atView_All", "atView_Desktop", "atView_Windows", "atView_SortName",
                             "atView_SortImageCount", "atView_NavPane", "atView_FolderPane", "atView_SearchPane",
                             "atView_FavoritePane", "atView_BackColor"})
        SetIfChanged(actions_[name], true);
    // Sorting by format is offered only in the specific-format mode.
    SetIfChanged(actions_["atView_SortFormat"], items.GetViewMode() == vmSpecific);
    // The editor pane can be toggled only while the left pane is visible.
    SetIfChanged(actions_["atView_PreviewPane"], paneLeft_->isVisible());
    const std::pair<const char*, TViewMode> modes[] = {
        {"atView_Desktop", vmDesktop}, {"atView_Windows", vmWindows}, {"atView_All", vmRaw}, {"atView_Species", vmSpecific}};
    // At most one view-mode action is checked: the one matching the list's mode.
    for (auto [name, mode] : modes)
        actions_[name]->setChecked(items.GetViewMode() == mode);
    actions_["atView_NavPane"]->setChecked(paneLeft_->isVisible());
    actions_["atView_PreviewPane"]->setChecked(panePreview_->isVisible());
    actions_["atView_FolderPane"]->setChecked(tabs_->isTabVisible(1));
    actions_["atView_SearchPane"]->setChecked(tabs_->isTabVisible(2));
    actions_["atView_FavoritePane"]->setChecked(tabs_->isTabVisible(3));
    // Recent entries, oldest first, and the history.
    const auto& recent = commands_->Recent();
    // A slot with no path, or past the end of the list, is hidden and disabled.
    for (std::size_t i = 0; i < 4; ++i) {
        QAction* action = actions_[QString("atFile_Recent%1").arg(i + 1)];
        bool exists = i < recent.size() && !recent[i].empty();
        action->setVisible(exists);
        SetIfChanged(action, exists);
        if (exists) {
            // The caption uses the slot number as its mnemonic, as in "&2 " followed by the file
            // name, and the status tip shows the full path.
            action->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(recent[i].filename().string())));
            action->setStatusTip("Open icon library - " + QString::fromStdString(recent[i].string()));
        }
    }
    // Prev and Next show their target's file name as the status tip, or nothing when there is no
    // target.
    auto prev = commands_->PrevTarget(), next = commands_->NextTarget();
    SetIfChanged(actions_["atFile_Prev"], prev.has_value());
    SetIfChanged(actions_["atFile_Next"], next.has_value());
    actions_["atFile_Prev"]->setStatusTip(prev ? QString::fromStdString(prev->filename().string()) : QString());
    actions_["atFile_Next"]->setStatusTip(next ? QString::fromStdString(next->filename().string()) : QString());
    UpdateIconActions();
}

void TfrmMain::UpdateIconActions()
{
    const TSPIconList2& items = commands_->Items;
    const TSPIconList2& favorites = commands_->FavoriteItems;
    for (const char* name : {"atIcon_Transparent", "atIcon_Cut", "atIcon_Copy", "atIcon_Delete", "atIcon_AddFav"})
        SetIfChanged(actions_[name], items.SelectedCount() > 0);
    // Paste is enabled whenever the icon clipboard holds something.
    SetIfChanged(actions_["atIcon_Paste"], !iconCommands_->IconClipboard.IsEmpty());
    SetIfChanged(actions_["atIcon_Undelete"], items.DeletedCount() > 0);
    bool oneInView = OnlySelectedItemInView(items, grid_->Layout()) >= 0;
    SetIfChanged(actions_["atIcon_Rename"], oneInView);
    SetIfChanged(actions_["atIcon_Properties"], oneInView);
    const TQVIcon* first = iconCommands_->FirstSelectedIcon();
    // Deleting a format needs one selected icon with at least two pages.
    SetIfChanged(actions_["atIcon_DeleteFormat"], items.SelectedCount() == 1 && first->ImageCount() > 1);
    QAction* shell = actions_["atIcon_UserShell"];
    SetIfChanged(shell, items.SelectedCount() == 1 && !shellEdit_->Command.empty());
    QString shellCaption = QString::fromStdString(shellEdit_->ActionCaption());
    // The shell caption, tooltip and hint come from the shell edit settings and are reset only
    // when the caption changes.
    if (shell->text() != shellCaption) {
        shell->setText(shellCaption);
        shell->setToolTip(shellCaption);
        shell->setStatusTip(QString::fromStdString(shellEdit_->ActionHint()));
    }
    SetIfChanged(actions_["atIcon_EditWith"], items.SelectedCount() == 1);
    SetIfChanged(actions_["atFav_Rename"], OnlySelectedItemInView(favorites, favoritesGrid_->Layout()) >= 0);
    SetIfChanged(actions_["atFav_Delete"], favorites.SelectedCount() > 0);
    SetIfChanged(actions_["atFav_Clear"], favorites.Count() > 0);
    QAction* copyTo = actions_["atIcon_CopyFavto"];
    SetIfChanged(copyTo, favorites.SelectedCount() > 0);
    QString caption = QString::fromStdString(iconCommands_->CopyFavoritesCaption());
    // The copy-to-library caption and hint are reset the same way, only when the caption changes.
    if (copyTo->text() != caption) {
        copyTo->setText(caption);
        copyTo->setStatusTip(QString::fromStdString(iconCommands_->CopyFavoritesHint()));
    }
}

void TfrmMain::LoadWindowSettings()
{
    std::vector<std::filesystem::path> recent;
    // Reads four recent slots from keys FileName0 to FileName3; empty values still take up a slot.
    for (int i = 0; i < 4; ++i)
        recent.push_back(config_.GetString("Recent", "FileName" + std::to_string(i)));
    commands_->SetRecent(recent);
    const char* section = "Pictavo_MainForm";
    paneLeft_->setVisible(config_.GetBool(section, "NavigatePane"));
    panePreview_->setVisible(config_.GetBool(section, "PreviewPane"));
    tabs_->setTabVisible(1, config_.GetBool(section, "FolderPane"));
    tabs_->setTabVisible(2, config_.GetBool(section, "SearchPane"));
    tabs_->setTabVisible(3, config_.GetBool(section, "FavoritePane"));
    // Only the low byte is used. Values 0 to 2 map straight to modes, and any higher value, such
    // as 7, falls back to the Windows view.
    int mode = config_.GetInteger("IconView", "ViewMode") & 0xFF;
    commands_->Items.SetViewMode(mode <= 2 ? TViewMode(mode) : vmWindows, 0, 0, 0);
    commands_->Items.SetBackColor(TColor(config_.GetInteger("IconView", "BackColor")));
}

void TfrmMain::SaveWindowSettings()
{
    const auto& recent = commands_->Recent();
    // All four slots are written, with blanks for missing entries, so stale paths are overwritten.
    for (std::size_t i = 0; i < 4; ++i)
        config_.SetString("Recent", "FileName" + std::to_string(i), i < recent.size() ? recent[i].string() : "");
    const char* section = "Pictavo_MainForm";
    config_.SetBool(section, "NavigatePane", paneLeft_->isVisible());
    config_.SetBool(section, "PreviewPane", panePreview_->isVisible());
    config_.SetBool(section, "FolderPane", tabs_->isTabVisible(1));
    config_.SetBool(section, "SearchPane", tabs_->isTabVisible(2));
    config_.SetBool(section, "FavoritePane", tabs_->isTabVisible(3));
    // The left width comes from the splitter, or 216 when it has no first size. PlaceWindow reads
    // the value back without scaling it.
    config_.SetInteger(section, "LibListWidth", splitter_->sizes().value(0, 216));
    config_.SetInteger("IconView", "ViewMode", commands_->Items.GetViewMode() & 0x7F);
    config_.SetInteger("IconView", "BackColor", int(commands_->Items.BackColor()));
    shellEdit_->Save();
    // The file pane has settings to save only once it exists.
    if (files_)
        files_->SaveSettings();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // If leaving the library is refused, the close is ignored, the window stays open and nothing
    // is saved.
    if (!commands_->LeaveLibrary()) {
        event->ignore();
        return;
    }
    commands_->SaveFavorites(home_.FavoritesFile());
    SaveWindowSettings();
    // The tree is saved only when it was loaded.
    if (libs_->IsLoaded())
        libs_->SaveLibraryTree();
    event->accept();
}

bool TfrmMain::event(QEvent* event)
{
    // The first show, not the first activation: a window that the desktop never
    // activates (no window manager, focus-stealing prevention) still gets its tree.
    if (event->type() == QEvent::Show && !libraryPaneLoaded_) {
        libraryPaneLoaded_ = true;
        // The load is queued, so it runs after this show event has been handled.
        QMetaObject::invokeMethod(libs_, &TfrmLibs::LoadLibraryTree, Qt::QueuedConnection);
        if (!pendingImport_.isEmpty())
            ImportPendingLater(); // after the tree's load, queued before it
    }
    return QMainWindow::event(event);
}

void TfrmMain::RecordLibraryOpened(const std::filesystem::path& file, int icons)
{
    libs_->RecordLibraryOpened(file, icons);
}

void TfrmMain::AddLibraryToFolder(const std::filesystem::path& file, const std::string& folderPath)
{
    libs_->AddLibraryToFolder(file, folderPath);
}

TLibraryPrompts::TAnswer TfrmMain::Ask(const std::string& question)
{
    auto answer = QMessageBox::question(this, "Confirm", QString::fromStdString(question),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Yes is the default button. Any answer other than Yes or No counts as Cancel.
    return answer == QMessageBox::Yes ? aYes : answer == QMessageBox::No ? aNo : aCancel;
}

std::optional<TLibraryPrompts::TSaveChoice> TfrmMain::ChooseSaveName()
{
    TfrmSaveLibrary dialog(QString::fromStdString(home_.LibraryFolder().string()), this);
    QList<QPair<QString, QString>> folders;
    // Folders are indented three spaces per level, so depth 2 gets six.
    for (const TLibFolderPath& folder : libs_->Tree().FolderPaths())
        folders.append({QString(3 * folder.Depth, ' ') + QString::fromStdString(folder.Name),
                        QString::fromStdString(folder.Path)});
    dialog.SetFolders(folders);
    // Cancel gives no choice.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TSaveChoice{dialog.FileName().toStdString(), dialog.AddToFolder(), dialog.FolderPath().toStdString()};
}

std::optional<std::filesystem::path> TfrmMain::ChooseOpenName(const std::string& filter)
{
    QString file = QFileDialog::getOpenFileName(this, "Open files", QString(), QtFilter(filter));
    // An empty name from the dialog means it was cancelled.
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

void TfrmMain::Show(const std::string& text)
{
    // An empty text shows nothing.
    if (!text.empty())
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(text));
}

void TfrmMain::Inform(const std::string& text)
{
    QMessageBox::information(this, windowTitle(), QString::fromStdString(text));
}

void TfrmMain::SetBusy(bool busy)
{
    // Qt stacks override cursors, so every SetBusy(true) needs a matching SetBusy(false).
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::optional<TLibraryPrompts::TConvertChoice> TfrmMain::ConvertImage(const std::string& name, TBitmap& bitmap)
{
    TConvertChoice choice;
    // The dialog fills the choice's fields; cancelling returns no choice.
    if (!ExecuteConvertImage(this, io_, name, bitmap, choice.Transparent, choice.Files, choice.X, choice.Y))
        return std::nullopt;
    return choice;
}

void TfrmMain::ClearEditor()
{
    editor_->SetIcon(nullptr);
}

void TfrmMain::ImportPendingLater()
{
    QMetaObject::invokeMethod(this, [this] {
        // The path is taken and cleared before the import runs.
        QString file = pendingImport_;
        pendingImport_.clear();
        ImportPublishLibrary(file.toStdString());
    }, Qt::QueuedConnection);
}

bool TfrmMain::ImportPublishLibrary(const std::filesystem::path& file)
{
    // The import may add the library to a tree folder, so the tree is loaded first.
    if (!libs_->IsLoaded())
        libs_->LoadLibraryTree();
    return ::ImportPublishLibrary(this, file, home_.LibraryFolder(),
                                  [this](const std::filesystem::path& library, const std::string& folder) {
                                      libs_->AddLibraryToFolder(library, folder);
                                  });
}
