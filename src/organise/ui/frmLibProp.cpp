/*
 * Builds the read-only "File Properties" dialog from the figures GatherLibraryProperties collects
 * for the open library: its name, folder, size, icon and image counts, and up to sixteen format
 * lines in a grid. ShowLibraryProperties shows the dialog modally and drops it once it is closed.
 */
#include "organise/ui/frmLibProp.h"

#include "organise/LibraryProperties.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Thousands grouped with the user's separators, also where the locale leaves them out.
QString Grouped(qint64 number)
{
    // Clearing OmitGroupSeparator forces separators: 1234567 shows as "1,234,567" in an English
    // locale, with the user's own separator elsewhere.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(number);
}
}

TfrmLibProp::TfrmLibProp(const TQVIconList& list, const std::filesystem::path& fileName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("File Properties");
    TLibraryProperties properties = GatherLibraryProperties(list, fileName);

    auto* general = new QWidget;
    auto* layout = new QVBoxLayout(general);
    lbFileName = new QLabel(QString::fromStdString(properties.FileName));
    lbFileName->setObjectName("lbFileName");
    QFont bold = lbFileName->font();
    bold.setBold(true);
    lbFileName->setFont(bold);
    editPath = new QLineEdit(QString::fromStdString(properties.Folder));
    editPath->setObjectName("editPath");
    editPath->setReadOnly(true);
    lbSize = new QLabel(QString("Icon size: %1 bytes").arg(Grouped(properties.Size)));
    lbSize->setObjectName("lbSize");
    lbIconCount = new QLabel("Icons total: " + Grouped(properties.IconCount));
    lbIconCount->setObjectName("lbIconCount");
    lbImageCount = new QLabel("Images total: " + Grouped(properties.ImageCount));
    lbImageCount->setObjectName("lbImageCount");
    for (QWidget* widget : std::initializer_list<QWidget*>{lbFileName, editPath, lbSize, lbIconCount, lbImageCount})
        layout->addWidget(widget);

    groupbFormats = new QGroupBox(QString("Image formats (%1)").arg(properties.FormatCount));
    groupbFormats->setObjectName("groupbFormats");
    auto* formats = new QGridLayout(groupbFormats);
    // All sixteen labels are always made, so every lbFormat pointer is valid; only the first
    // FormatLines.size() are shown, and lines after the sixteenth are not shown.
    for (int tag = 1; tag <= 16; ++tag) {
        QLabel*& label = lbFormat[tag - 1];
        std::size_t line = std::size_t(tag - 1);
        label = new QLabel(line < properties.FormatLines.size() ? QString::fromStdString(properties.FormatLines[line])
                                                                : QString());
        label->setObjectName(QString("lbFormat%1").arg(tag));
        label->setVisible(line < properties.FormatLines.size());
        // Fills column 0 top-down, then column 1: tag 3 goes to row 2, column 0, and tag 10 to row
        // 1, column 1.
        formats->addWidget(label, (tag - 1) % 8, (tag - 1) / 8);
    }
    formats->setColumnStretch(0, 1);
    formats->setColumnStretch(1, 1);
    // The stretch gives the format group the height left over when the dialog grows.
    layout->addWidget(groupbFormats, 1);

    auto* pages = new QTabWidget;
    pages->addTab(general, "General");
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pages, 1);
    main->addWidget(buttons);
    resize(380, 400);
}

void ShowLibraryProperties(QWidget* parent, const TQVIconList& list, const std::filesystem::path& fileName)
{
    // Modal on the stack: the dialog is destroyed when exec returns.
    TfrmLibProp(list, fileName, parent).exec();
}
