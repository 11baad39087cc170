/*
 * Shows an address read-only and preselected, with a button that copies the selection to the
 * clipboard and shows "Copied".
 */
#include "net/ui/frmURL.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmURL::TfrmURL(const QString& url, QWidget* parent) : QDialog(parent)
{
    setWindowTitle("URL");
    editURL = new QLineEdit(url);
    editURL->setReadOnly(true);
    editURL->selectAll();
    btnCopy = new QPushButton("&Copy to clipboard");
    btnOK = new QPushButton("&OK");
    btnOK->setDefault(true);
    lbCopied = new QLabel;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbCopied);
    buttons->addStretch();
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editURL);
    layout->addLayout(buttons);
    // 480 pixels wide, but only as tall as the one-line layout needs.
    resize(480, minimumSizeHint().height());
    connect(btnCopy, &QPushButton::clicked, this, [this] {
        // Copies the selection, which starts as the whole address; an empty selection copies empty
        // text.
        QApplication::clipboard()->setText(editURL->selectedText());
        lbCopied->setText("Copied");
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}
