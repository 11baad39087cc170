/*
 * Builds the shared progress layout on a dialog and returns the three widgets, so callers can
 * update the status and meter and connect Cancel.
 */
#include "common/ui/ProgressLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TProgressLayout BuildProgressLayout(QDialog* dialog)
{
    // Each widget takes the dialog as parent, so the dialog owns and deletes them.
    TProgressLayout widgets{new QLabel(dialog), new QProgressBar(dialog), new QPushButton("&Cancel", dialog)};
    widgets.Meter->setRange(0, 100);
    widgets.Meter->setValue(0);
    auto* buttons = new QHBoxLayout;
    // Stretches on both sides centre the button.
    buttons->addStretch();
    buttons->addWidget(widgets.Cancel);
    buttons->addStretch();
    // Constructing the layout with the dialog installs it as the dialog's own layout.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(widgets.Status);
    layout->addWidget(widgets.Meter);
    layout->addLayout(buttons);
    return widgets;
}
