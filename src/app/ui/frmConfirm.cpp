/*
 * A small OK/Cancel dialog with a message and one checkbox; ExecuteConfirm fills both on each call
 * and reads the box back only when OK closes the dialog.
 */
#include "app/ui/frmConfirm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmConfirm::TfrmConfirm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Confirm");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    Message = new QLabel(this);
    Message->setAlignment(Qt::AlignCenter);
    Message->setWordWrap(true);
    Check = new QCheckBox("Destroy permanently", this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Message);
    layout->addWidget(Check);
    layout->addWidget(buttons);
    // The size is fixed, so a long message wraps within the label's width instead of growing the
    // dialog.
    setFixedSize(303, 101);
}

bool ExecuteConfirm(QWidget* parent, const QString& message, const QString& checkCaption, bool& checked)
{
    TfrmConfirm dialog(parent);
    dialog.Message->setText(message);
    dialog.Check->setText(checkCaption);
    // The box starts unchecked on every call; the caller's flag is written only on OK, so Cancel
    // or closing the window leaves it as it was.
    dialog.Check->setChecked(false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    checked = dialog.Check->isChecked();
    return true;
}
