#pragma once
// TfrmShellEdit ("Edit with"): chooses the outside editor among the applications
// that open ICO files and any program the user browses to, once or for good.
#include "editor/IconShellEdit.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

class TfrmShellEdit : public QDialog {
    Q_OBJECT
public:
    TfrmShellEdit(const std::string& currentCommand, QWidget* parent = nullptr);

    QListWidget* Programs;
    QCheckBox* AlwaysUse;
    QPushButton* OtherButton;
    QPushButton* OkButton;
    // Asks for a program file ("Select program"); tests put their own in.
    std::function<QString()> ChooseProgram;

    // The selected entry; none without one.
    const TEditorEntry* Chosen() const;

private:
    void AddItem(const TEditorEntry& entry);
    void Other();

    std::vector<TEditorEntry> entries_;
};

// On OK the chosen entry's command; with "Always use" checked, command and caption
// become the editor's too.
bool ExecuteEditWith(QWidget* parent, TIconShellEdit& editor, std::string& command);
