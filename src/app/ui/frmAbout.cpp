/*
 * Builds a fixed-width about box with a bold title, a version line, a note on the rights of
 * gathered icons and a single OK button that closes it.
 */
#include "app/ui/frmAbout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Vexilon Pro");
    auto* title = new QLabel("<b>Vexilon Pro</b>", this);
    // VEXILON_VERSION must be a string macro supplied at build time; __DATE__ is the date this
    // file was compiled.
    auto* version = new QLabel(QString("Version %1, built %2").arg(VEXILON_VERSION, __DATE__), this);
    auto* note = new QLabel("Icon sets belong to their authors. Icons gathered from files, libraries and web "
                            "pages keep the rights their makers gave them; check them before you share "
                            "or publish a library.",
                            this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setFixedWidth(360);
}
