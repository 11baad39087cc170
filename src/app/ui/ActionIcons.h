#pragma once
// Pictures of the main window's actions and buttons: the desktop's icon theme by the
// freedesktop names, with our own drawings where the theme has none.
#include <QIcon>

class QAction;
class QWidget;

// The picture for an action's object name (the main window's, the icon download
// window's, the web image import dialog's and the web page browser's), or for one of
// the buttons that carry no action ("Create", "Navigate", "ClosePane"); null for names
// it does not know.
QIcon ActionIcon(const QString& name);
// Gives each action below the widget whose name has a picture that picture.
void SetActionIcons(const QList<QAction*>& actions);
