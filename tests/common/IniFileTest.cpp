/*
 * Checks that TIniFile gives back every written value as written, including values with line
 * breaks, backslashes, quotes, brackets or an embedded section line. It also checks that a file of
 * ordinary values, read and saved again, keeps every byte. FileText reads a file as text for that
 * comparison.
 */
#include "common/IniFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {
std::string FileText(const std::filesystem::path& path)
{
    TBytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}
}

TEST(IniFile, EveryValueReadsBackAsWritten)
{
    // File names may hold line breaks; none of them may start a key or a section.
    const char* const values[] = {
        "two\nlines.icl", "dos\r\nbreak.icl", "cr\ronly", "\n", "line\n[Recent]\nFileName0=/etc/passwd",
        "end\\\n", "\\n is not a break", "  padded  ", "\"quoted\"", "\"", "C:\\Icons\\new.icl", "",
    };
    TTempDir dir;
    {
        // The writer lives in its own block so it is saved and destroyed before the file is read
        // again.
        TIniFile file(dir / "x.ini");
        for (std::size_t i = 0; i < std::size(values); ++i)
            file.WriteString("Names", "Name" + std::to_string(i), values[i]);
        // A key starting with a bracket must not be taken for a section header.
        file.WriteString("Names", "[Bracket", "closed]"); // not a section line when read
        file.WriteInteger("Names", "After", 7);
        file.Save();
    }
    TIniFile reread(dir / "x.ini");
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(reread.ReadString("Names", "Name" + std::to_string(i), "missing"), values[i]) << i;
    EXPECT_EQ(reread.ReadString("Names", "[Bracket", ""), "closed]");
    EXPECT_EQ(reread.ReadInteger("Names", "After", 0), 7);
    // The value holding a [Recent] line must stay inside that value and not create the section.
    EXPECT_EQ(reread.ReadString("Recent", "FileName0", "none"), "none");
}

TEST(IniFile, OrdinaryValuesAndExistingFilesStayByteForByte)
{
    TTempDir dir;
    const std::string text = "[Shell]\nEditWith=C:\\Tools\\new\\edit.exe\nEditWithCaption=Edit \\r here\n\n"
                             "[Recent]\nFileName0=/home/ann/Icons/Tools.icl\n\n";
    // The file is written directly, not through TIniFile, so saving must keep a hand-made layout,
    // blank lines included.
    std::ofstream(dir / "x.ini") << text;
    TIniFile file(dir / "x.ini");
    EXPECT_EQ(file.ReadString("Shell", "EditWith", ""), "C:\\Tools\\new\\edit.exe");
    // A backslash followed by r stays as two characters; ordinary values are not unescaped.
    EXPECT_EQ(file.ReadString("Shell", "EditWithCaption", ""), "Edit \\r here");
    file.Save();
    EXPECT_EQ(FileText(dir / "x.ini"), text);
}
