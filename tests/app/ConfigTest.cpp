/*
 * Tests TConfig on an ini file in a temporary folder: defaults on first run, hand-edited values,
 * rejected unknown or mismatched keys, the proxy password never being saved, and Save failing when
 * the folder does not exist. Each test checks the saved text directly and, where needed, reads it
 * back with a new TConfig.
 */
#include "app/Config.h"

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

TEST(Config, FirstRunGivesTheDefaultsAndSavesEveryKey)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    EXPECT_EQ(config.GetInteger("IconView", "ViewMode"), 2);
    EXPECT_EQ(config.GetInteger("IconView", "BackColor"), 16777215);
    EXPECT_TRUE(config.GetBool("Pictavo_MainForm", "FavoritePane"));
    // Lowercase section and uppercase key still find the default, so lookups ignore case.
    EXPECT_EQ(config.GetInteger("pictavo_mainform", "LIBLISTWIDTH"), 210);
    EXPECT_EQ(config.GetString("Camera", "Format"), "bmp");
    EXPECT_EQ(config.GetString("HTMLGen", "Format"), "jpg");
    ASSERT_TRUE(config.Save());
    std::string text = FileText(dir / "VexilonPro.ini");
    // Substrings of the saved text: keys with empty defaults are written too, each with an empty
    // value.
    for (const char* line : {"[Recent]\nFileName0=\n", "HistURL80=\n", "[FileForm]\nFilter=0\nHistFolder1=",
                             "HistFolder10=\n", "ViewMode=2\n", "IsDialog=0\n", "Port=80\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(Config, HandEditedValuesAndUnknownKeys)
{
    TTempDir dir;
    std::ofstream(dir / "VexilonPro.ini") << "[IconView]\nViewMode=3\nBackColor=0x000000\n"
                                             "[PlugIn_Jpeg_SavePara]\nQuality=40\n[Camera]\nOpenwhendone=0\n";
    TConfig config(dir / "VexilonPro.ini");
    EXPECT_EQ(config.GetInteger("IconView", "ViewMode"), 3);
    EXPECT_EQ(config.GetInteger("IconView", "BackColor"), 0);
    EXPECT_FALSE(config.GetBool("Camera", "Openwhendone"));
    // Unknown keys and keys of another kind read as nothing and are never created.
    EXPECT_EQ(config.GetInteger("IconView", "Zoom"), 0);
    // ViewMode is an integer key, so reading it as a string gives "" and setting it as a string
    // changes nothing.
    EXPECT_EQ(config.GetString("IconView", "ViewMode"), "");
    config.SetInteger("IconView", "Zoom", 5);
    config.SetString("IconView", "ViewMode", "x");
    EXPECT_EQ(config.GetInteger("IconView", "ViewMode"), 3);
    config.SetInteger("IconView", "BackColor", 0x123456);
    ASSERT_TRUE(config.Save());
    std::string text = FileText(dir / "VexilonPro.ini");
    // The SetInteger of the unknown key Zoom created nothing.
    EXPECT_EQ(text.find("Zoom"), std::string::npos);
    EXPECT_NE(text.find("[PlugIn_Jpeg_SavePara]\nQuality=40\n"), std::string::npos); // the exporters' options stay
    EXPECT_EQ(TConfig(dir / "VexilonPro.ini").GetInteger("IconView", "BackColor"), 0x123456);
}

TEST(Config, TheProxyPasswordIsNeverWrittenInTheClear)
{
    TTempDir dir;
    std::ofstream(dir / "VexilonPro.ini") << "[Proxy]\nPassword=old secret\n";
    TConfig config(dir / "VexilonPro.ini");
    // A password found in the file is still readable for the run, but neither it nor a new one
    // reaches the file; its key is saved empty.
    EXPECT_EQ(config.GetString("Proxy", "Password"), "old secret"); // taken over for this run
    config.SetString("Proxy", "Password", "s3cret");
    config.SetString("Proxy", "UserName", "ann");
    ASSERT_TRUE(config.Save());
    std::string text = FileText(dir / "VexilonPro.ini");
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("old secret"), std::string::npos);
    EXPECT_NE(text.find("Password=\n"), std::string::npos);
    EXPECT_NE(text.find("UserName=ann\n"), std::string::npos);
    // Save returns false when the file's folder does not exist.
    EXPECT_FALSE(TConfig(dir / "missing-folder" / "x.ini").Save());
}
