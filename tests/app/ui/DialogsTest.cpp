/*
 * Drives four dialogs directly: the custom icon size bounds, the confirm dialog's check box, the
 * directory chooser's OK button and the save-library dialog's replace question. A message box that
 * opens modally inside a call is answered by a zero-delay QTimer queued just before that call; it
 * fires inside the box's own event loop, finds the box as the active modal widget and closes it,
 * so the test does not block.
 */
#include "app/ui/frmConfirm.h"
#include "app/ui/frmCustomSize.h"
#include "app/ui/frmDirectory.h"
#include "app/ui/frmSaveLibrary.h"

#include <QFileDialog>

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Dialogs, CustomSizeAcceptsOnlySixteenToOneHundredTwentyEight)
{
    TfrmCustomSize dialog;
    EXPECT_EQ(dialog.windowTitle(), "Custom size");
    dialog.show();
    // Width 15 is one below the lower bound of 16, so accept must refuse even though the height of
    // 32 is valid.
    dialog.WidthBox->setValue(15);
    dialog.HeightBox->setValue(32);
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // The warning box opens inside accept(); the dialog must stay open and not report Accepted.
    dialog.accept();
    EXPECT_EQ(shown, "Incorrect icon size");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.WidthBox->setValue(128);
    dialog.HeightBox->setValue(128);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(TfrmCustomSize::IsValidSize(16, 16));
    // 129 is one past the upper bound of 128; 16 by 16 is the smallest accepted size.
    EXPECT_FALSE(TfrmCustomSize::IsValidSize(32, 129));
}

TEST(Dialogs, ConfirmOpensWithItsBoxCleared)
{
    bool checked = false;
    // Queued before ExecuteConfirm, so it runs once the confirm dialog is modal and reports back
    // only through the checked flag.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmConfirm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Confirm");
        EXPECT_EQ(dialog->Message->text(), "Delete the folder?");
        EXPECT_EQ(dialog->Check->text(), "Destroy permanently");
        EXPECT_FALSE(dialog->Check->isChecked());
        dialog->Check->setChecked(true);
        dialog->accept();
    });
    EXPECT_TRUE(ExecuteConfirm(nullptr, "Delete the folder?", "Destroy permanently", checked));
    EXPECT_TRUE(checked);
}

TEST(Dialogs, DirectoryChooserEnablesOkForASelectedFolder)
{
    TTempDir dir;
    std::filesystem::create_directory(dir / "sub");
    TfrmDirectory dialog;
    EXPECT_EQ(dialog.windowTitle(), "Open Directory");
    // A missing folder leaves OK disabled and the prompt asking for a choice instead of showing a
    // path.
    dialog.StartAt("/no/such/folder");
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    EXPECT_EQ(dialog.Prompt->text(), "Please select directory.");
    QString folder = QString::fromStdString((dir / "sub").string());
    dialog.StartAt(folder);
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_EQ(dialog.Prompt->text(), folder);
    EXPECT_EQ(dialog.SelectedDirectory(), folder);
}

TEST(Dialogs, SaveLibraryAsksBeforeReplacingAFile)
{
    TTempDir dir;
    QString folder = QString::fromStdString(dir.Path().string());
    TfrmSaveLibrary dialog(folder + "/Library");
    EXPECT_EQ(dialog.windowTitle(), "Open images");
    EXPECT_FALSE(dialog.AddBox->isEnabled()); // no library folders yet
    dialog.show();
    dialog.Browser->selectFile(folder + "/Library/new.icl");
    // Calls the browser's accept slot by name, as pressing its save button would.
    QMetaObject::invokeMethod(dialog.Browser, "accept");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FileName(), folder + "/Library/new.icl");

    // A one-byte file is enough for old.icl to exist and trigger the replace question.
    WriteFileBytes(dir / "Library" / "old.icl", {1});
    TfrmSaveLibrary again(folder + "/Library");
    again.show();
    QString asked;
    QTimer::singleShot(0, [&asked] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            // Declining the replacement must leave the dialog and its browser open rather than
            // accepting.
            box->reject();
        }
    });
    again.Browser->selectFile(folder + "/Library/old.icl");
    QMetaObject::invokeMethod(again.Browser, "accept");
    EXPECT_EQ(asked, "old.icl already exists, \rdo you want to replace it?");
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_TRUE(again.isVisible());
    // The file browser stays for another name.
    EXPECT_TRUE(again.Browser->isVisible());
    again.Browser->selectFile(folder + "/Library/other.icl");
    QMetaObject::invokeMethod(again.Browser, "accept");
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.FileName(), folder + "/Library/other.icl");
}
