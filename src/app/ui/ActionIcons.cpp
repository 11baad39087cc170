/*
 * Maps the object names of actions and action-less buttons to pictures through one lookup table
 * built on first use. ActionIcon finds the entry and, when it carries a theme name, asks the
 * desktop theme for that name with a resource drawing as the fallback; entries with an empty theme
 * name get the drawing alone. SetActionIcons runs each action's object name through ActionIcon and
 * changes only the actions it finds, so every other action keeps whatever icon it already had.
 */
#include "app/ui/ActionIcons.h"

#include <QAction>
#include <QHash>

namespace {
// One table entry. Theme must point at a string, possibly empty: ActionIcon reads its first
// character, and an empty one means the theme is never asked. Leaving Drawing null makes the
// fallback file take the theme's name.
struct TIconName {
    const char* Theme;              // the name in the freedesktop icon theme
    const char* Drawing = nullptr;  // ours, in the resources under :/actions; none: the theme's name
};

const QHash<QString, TIconName>& IconNames()
{
    // A function-local static, so the table is built once on the first lookup and shared by every
    // later call; keys must match an action's objectName exactly, since QHash compares whole
    // strings.
    static const QHash<QString, TIconName> names{
        {"atFile_New", {"document-new"}},
        {"atFile_Open", {"document-open"}},
        {"atFile_Close", {"window-close"}},
        {"atFile_Save", {"document-save"}},
        {"atFile_Saveas", {"document-save-as"}},
        {"atFile_Properties", {"document-properties"}},
        {"atFile_Recent1", {"document-open-recent"}},
        {"atFile_Recent2", {"document-open-recent"}},
        {"atFile_Recent3", {"document-open-recent"}},
        {"atFile_Recent4", {"document-open-recent"}},
        {"atFile_Prev", {"go-previous"}},
        {"atFile_Next", {"go-next"}},
        {"atFile_Exit", {"application-exit"}},
        {"atIcon_Properties", {"document-edit"}},
        {"atIcon_Transparent", {"image-transparent"}},
        {"atIcon_UserShell", {"system-run"}},
        {"atIcon_EditWith", {"document-open-with"}},
        {"atIcon_Cut", {"edit-cut"}},
        {"atIcon_Copy", {"edit-copy"}},
        {"atIcon_Paste", {"edit-paste"}},
        {"atIcon_Delete", {"edit-delete"}},
        {"atIcon_Undelete", {"edit-undo"}},
        {"atIcon_DeleteFormat", {"list-remove"}},
        {"atIcon_SelectAll", {"edit-select-all"}},
        {"atIcon_InvertSelect", {"edit-select-invert"}},
        {"atIcon_Rename", {"edit-rename"}},
        {"atIcon_AddFav", {"emblem-favorite"}},
        {"atIcon_CopyFavto", {"edit-copy"}},
        {"atTool_Files", {"document-import"}},
        {"atTool_Images", {"insert-image"}},
        {"atTool_Folders", {"folder"}},
        {"atTool_ScnCap", {"applets-screenshooter"}},
        {"atTool_WebPage", {"applications-internet"}},
        {"atTool_Export", {"document-export"}},
        {"atTool_SaveICO", {"document-save-as"}},
        {"atTool_SaveBMP", {"document-save-as"}},
        {"atTool_SaveJPG", {"document-save-as"}},
        {"atTool_SavePNG", {"document-save-as"}},
        {"atTool_Clean", {"edit-clear"}},
        {"atTool_Download", {"folder-download"}},
        {"atTool_Search", {"edit-find"}},
        {"atTool_SearchICL", {"system-search"}},
        {"atTool_Camera", {"camera-photo"}},
        {"atTool_HTMLGen", {"text-html"}},
        // The view modes have no freedesktop names: our drawings always.
        {"atView_Species", {"", "view-one-size"}},
        {"atView_All", {"", "view-raw"}},
        {"atView_Desktop", {"", "view-desktop"}},
        {"atView_Windows", {"", "view-windows"}},
        {"atView_SortName", {"view-sort-ascending"}},
        {"atView_SortImageCount", {"view-sort-ascending"}},
        {"atView_SortFormat", {"view-sort-ascending"}},
        {"atView_NavPane", {"view-sidetree"}},
        {"atView_FolderPane", {"folder"}},
        {"atView_SearchPane", {"edit-find"}},
        {"atView_FavoritePane", {"emblem-favorite"}},
        {"atView_PreviewPane", {"", "view-editor-pane"}},
        {"atView_BackColor", {"preferences-desktop-color"}},
        {"atFav_Clear", {"edit-clear-all", "edit-clear"}},
        {"atFav_Clean", {"edit-clear"}},
        {"atFav_Delete", {"edit-delete"}},
        {"atFav_Rename", {"edit-rename"}},
        {"atFav_SelectAll", {"edit-select-all"}},
        {"atFav_InvertSelect", {"edit-select-invert"}},
        {"atFav_SaveICO", {"document-save-as"}},
        {"atFav_SaveBMP", {"document-save-as"}},
        {"atFav_SaveJPG", {"document-save-as"}},
        {"atFav_SavePNG", {"document-save-as"}},
        {"atFav_Export", {"document-export"}},
        {"atHelp_Help", {"help-contents"}},
        {"atHelp_CheckNew", {"system-software-update"}},
        {"atHelp_SendEmail", {"mail-send"}},
        {"atHelp_Home", {"go-home"}},
        {"atHelp_About", {"help-about"}},
        // The icon download window, the web image import dialog and the web page browser.
        {"atRefresh", {"view-refresh"}},
        {"atDownload", {"folder-download"}},
        {"atOpen", {"applications-internet"}},
        {"atURL", {"insert-link", "text-html"}},
        {"atProxy", {"preferences-system-network", "system-run"}},
        {"atExit", {"application-exit"}},
        {"atExtract", {"insert-image"}},
        {"atDelete", {"edit-delete"}},
        {"atSelectAll", {"edit-select-all"}},
        {"atExtract_Icon", {"insert-image"}},
        {"atBack", {"go-previous"}},
        {"atForward", {"go-next"}},
        {"atStop", {"process-stop"}},
        {"atHome", {"go-home"}},
        {"atFavorites", {"user-bookmarks"}},
        {"Create", {"list-add"}},
        {"Navigate", {"open-menu"}},
        {"ClosePane", {"window-close"}},
    };
    return names;
}
}

QIcon ActionIcon(const QString& name)
{
    // An unknown name answers a null icon, which SetActionIcons takes as a sign to leave that
    // action alone.
    auto found = IconNames().constFind(name);
    if (found == IconNames().constEnd())
        return {};
    // The fallback is built for every known entry. For atFav_Clear the theme is asked for
    // edit-clear-all and the fallback is :/actions/edit-clear.svg; for atFile_Open both use
    // document-open, giving :/actions/document-open.svg.
    QIcon fallback(QString(":/actions/%1.svg").arg(found->Drawing ? found->Drawing : found->Theme));
    // fromTheme answers the fallback when the current theme has no icon of that name. For
    // atView_All the theme name is empty, so :/actions/view-raw.svg is used without asking the
    // theme.
    return *found->Theme ? QIcon::fromTheme(found->Theme, fallback) : fallback;
}

void SetActionIcons(const QList<QAction*>& actions)
{
    // The if-initializer keeps the icon local to one action; a null answer skips setIcon rather
    // than clearing a picture the action already has.
    for (QAction* action : actions)
        if (QIcon icon = ActionIcon(action->objectName()); !icon.isNull())
            action->setIcon(icon);
}
