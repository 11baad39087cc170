#pragma once
// TfrmIconProp: the built-in icon editor, a pane of the main window over the pages of
// one icon. It lists the pages, shows one at its true size on teal, deletes a page,
// makes a page transparent by a pixel, adds a page converted to another size and depth,
// and saves one page to a file. The icon belongs to the main window's library; the
// window hands the editor no icon before that icon goes away.
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class TIconIO;
class TQVIcon;

class TfrmIconProp : public QWidget {
    Q_OBJECT
public:
    // io finds the exporters the page is saved with.
    explicit TfrmIconProp(const TIconIO& io, QWidget* parent = nullptr);

    // Shows the icon's pages, the first one selected; none empties the list and leaves
    // the page view as it was.
    void SetIcon(TQVIcon* icon);
    TQVIcon* Icon() const { return icon_; }

    // After a page was deleted or a conversion confirmed.
    std::function<void(TfrmIconProp&)> OnIconChanged;
    // After a page was made transparent, so that views of the icon are repainted.
    std::function<void(TfrmIconProp&)> OnIconRepaint;

    QComboBox* Formats() const { return formats_; }
    QLabel* PageView() const { return imgFormat_; }
    QAction* Action(const char* name) const;
    QToolButton* Button(int index) const { return buttons_[index]; }

    // The commands, on the selected page.
    void DeleteFormat();
    // Makes the pixels of the colour at (x, y) of the page transparent.
    void MakeTransparent(int x, int y);
    void ConvertFormat();
    // tag 1 ICO, 2 BMP, 3 JPG, 4 PNG.
    void SavePage(int tag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void ShowPage();
    void UpdateActions();
    // The page of the selected entry; -1 without an icon or a selection.
    int SelectedPage() const;

    const TIconIO& io_;
    TQVIcon* icon_ = nullptr;
    QComboBox* formats_ = nullptr;
    QFrame* panel_ = nullptr;
    QLabel* imgFormat_ = nullptr;
    QAction* deleteFormat_ = nullptr;
    QAction* saveActions_[4] = {};
    QToolButton* buttons_[4] = {};
};
