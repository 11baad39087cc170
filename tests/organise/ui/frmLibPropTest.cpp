/*
 * Checks TfrmLibProp, the properties dialog built from a TQVIconList and a library path. The tests
 * cover the file name and folder fields, the list of image formats and its count, and the size and
 * total counts formatted with the default QLocale. AddIcon builds each icon from BMP pages made by
 * MakeBmpPage.
 */
#include "organise/ui/frmLibProp.h"

#include "TestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Restores the default locale the test changed.
struct TLocaleGuard {
    // The default locale saved at construction is put back on destruction, even when an assertion
    // returns early.
    ~TLocaleGuard() { QLocale::setDefault(saved); }
    QLocale saved;
};

void AddIcon(TQVIconList& list, const std::string& name, const std::vector<TBytes>& pages)
{
    auto icon = std::make_unique<TQVIcon>();
    for (const TBytes& page : pages)
        icon->AddImage(page);
    icon->SetName(name);
    list.Add(std::move(icon));
}
}

TEST(LibraryPropertiesDialog, ShowsSixteenOfTwentyFormatsAndTheirCount)
{
    TQVIconList list;
    // Four sizes with five bit depths each make 20 distinct formats: the title counts all 20, but
    // only the first 16 labels are shown, ordered by size and then by bit depth.
    for (int size : {16, 24, 32, 48}) {
        std::vector<TBytes> pages;
        for (int bits : {1, 4, 8, 24, 32})
            pages.push_back(MakeBmpPage(size, size, bits));
        AddIcon(list, "Icon", pages);
    }
    TfrmLibProp dialog(list, "/home/me/Tools.icl");
    EXPECT_EQ(dialog.windowTitle(), "File Properties");
    EXPECT_EQ(dialog.lbFileName->text(), "Tools.icl");
    // The folder field keeps its trailing slash, and the file name is shown separately.
    EXPECT_EQ(dialog.editPath->text(), "/home/me/");
    EXPECT_TRUE(dialog.editPath->isReadOnly());
    EXPECT_EQ(dialog.groupbFormats->title(), "Image formats (20)");
    QStringList shown;
    for (QLabel* label : dialog.lbFormat)
        if (!label->isHidden())
            shown << label->text();
    EXPECT_EQ(shown, (QStringList{"16x16, Mono", "16x16, 16 Color", "16x16, 256 Color", "16x16, True Color",
                                  "16x16, Windows XP", "24x24, Mono", "24x24, 16 Color", "24x24, 256 Color",
                                  "24x24, True Color", "24x24, Windows XP", "32x32, Mono", "32x32, 16 Color",
                                  "32x32, 256 Color", "32x32, True Color", "32x32, Windows XP", "48x48, Mono"}));
    // Object names count from 1, so lbFormat[8] is named "lbFormat9".
    EXPECT_EQ(dialog.findChild<QLabel*>("lbFormat9"), dialog.lbFormat[8]);
    // The ninth line starts the second column, level with the first.
    dialog.show();
    // Equal y and an x past half the first label's width show that the ninth label starts the
    // second column.
    EXPECT_EQ(dialog.lbFormat[8]->y(), dialog.lbFormat[0]->y());
    EXPECT_GT(dialog.lbFormat[8]->x(), dialog.lbFormat[0]->x() + dialog.lbFormat[0]->width() / 2);
    // A screenshot is saved only when this environment variable names a folder.
    if (QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR"); !folder.isEmpty())
        dialog.grab().save(QString::fromLocal8Bit(folder) + "/library-properties.png");
}

TEST(LibraryPropertiesDialog, NumbersUseTheLocalesSeparators)
{
    TLocaleGuard guard;
    // 1200 icons, sizes over a thousand bytes: one big page named "Big" and small unnamed ones.
    TQVIconList list;
    // Icon 0 is a 48x48 32-bit page named "Big" and the other 1199 are unnamed 1x1 1-bit pages,
    // giving 1200 icons, 1200 images and 2 formats.
    for (int i = 0; i < 1200; ++i)
        AddIcon(list, i ? "" : "Big", {i ? MakeBmpPage(1, 1, 1) : MakeBmpPage(48, 48, 32)});
    std::int64_t size = 3 + std::int64_t(MakeBmpPage(48, 48, 32).size() + 1199 * MakeBmpPage(1, 1, 1).size());
    // Below a million, the expected size has exactly one group separator, which is inserted three
    // digits from the end.
    ASSERT_LT(size, 1000000); // one separator below
    const std::pair<QLocale, QString> locales[] = {
        {QLocale(QLocale::German, QLocale::Germany), "."},
        {QLocale(QLocale::English), ","},
        {QLocale::c(), ","}, // which leaves the separators out unless asked
    };
    for (const auto& [locale, separator] : locales) {
        QLocale::setDefault(locale);
        TfrmLibProp dialog(list, "");
        QString sizeText = QString::number(size);
        sizeText.insert(sizeText.size() - 3, separator);
        EXPECT_EQ(dialog.lbSize->text(), "Icon size: " + sizeText + " bytes") << separator.toStdString();
        EXPECT_EQ(dialog.lbIconCount->text(), "Icons total: 1" + separator + "200");
        EXPECT_EQ(dialog.lbImageCount->text(), "Images total: 1" + separator + "200");
        // An empty path shows "Untitled" and an empty folder field.
        EXPECT_EQ(dialog.lbFileName->text(), "Untitled");
        EXPECT_EQ(dialog.editPath->text(), "");
        EXPECT_EQ(dialog.groupbFormats->title(), "Image formats (2)");
    }
}
