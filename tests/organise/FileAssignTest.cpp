/*
 * Checks file-type registration in the per-user XDG files. TFileAssign writes a MIME package, a
 * default in mimeapps.list and a desktop entry, then reads them back into the same fields.
 * RegisterFileTypes rewrites the program's own types without losing other entries.
 */
#include "organise/FileAssign.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>


TEST(FileAssign, WritesAndReadsARegistration)
{
    TXdgHomes homes;
    TFileAssign write("spl");
    // A leading dot is added when missing. The later read at ".spl" finds the same registration.
    EXPECT_EQ(write.Extension, ".spl");
    write.TypeIdentifier = "Vexilon.PublishLibrary";
    write.Description = "Vexilon Publish Library";
    write.DefaultIcon = "vexilon-pro";
    write.OpenCommand = "\"/opt/vexilon/VexilonPro\" \"%1\"";
    ASSERT_TRUE(write.Write()) << write.ErrorText;
    // The package and desktop entry names are derived from the type identifier in lower case.
    std::string package = ReadFileText(homes.dir / "data/mime/packages/vexilon-vexilon-publishlibrary.xml");
    EXPECT_NE(package.find("<glob pattern=\"*.spl\"/>"), std::string::npos);
    EXPECT_NE(ReadFileText(homes.dir / "config/mimeapps.list")
                  .find("application/x-vexilon-publishlibrary=vexilon-vexilon-publishlibrary.desktop"),
              std::string::npos);
    std::string entry = ReadFileText(homes.dir / "data/applications/vexilon-vexilon-publishlibrary.desktop");
    // The desktop entry turns the quoted "%1" argument into %f. Read turns it back into the
    // command first given.
    EXPECT_NE(entry.find("Exec=\"/opt/vexilon/VexilonPro\" %f\n"), std::string::npos) << entry;

    TFileAssign read(".spl");
    ASSERT_TRUE(read.Read()) << read.ErrorText;
    EXPECT_EQ(read.TypeIdentifier, "Vexilon.PublishLibrary");
    EXPECT_EQ(read.Description, "Vexilon Publish Library");
    EXPECT_EQ(read.DefaultIcon, "vexilon-pro");
    EXPECT_EQ(read.OpenCommand, write.OpenCommand);
    TFileAssign missing("doc");
    EXPECT_FALSE(missing.Read());
    // A type that was never written is reported with this text.
    EXPECT_EQ(missing.ErrorText, "Open key failed");
}

TEST(FileAssign, RewritingKeepsOtherVerbsAndOtherDefaults)
{
    TXdgHomes homes;
    std::filesystem::create_directories(homes.dir / "config");
    std::ofstream(homes.dir / "config/mimeapps.list") << "[Default Applications]\ntext/plain=editor.desktop\n";
    // Registers all of the program's types at once; three of them are checked in mimeapps.list
    // below.
    RegisterFileTypes(true, "/usr/bin/VexilonPro");
    std::filesystem::path entry = homes.dir / "data/applications/vexilon-icon-library.desktop";
    {
        std::ofstream add(entry, std::ios::app);
        // An extra action added by hand must survive the next registration.
        add << "\n[Desktop Action Edit]\nName=Edit icons\nExec=iconedit %f\n";
    }
    auto before = std::filesystem::last_write_time(homes.dir / "config/mimeapps.list");
    RegisterFileTypes(true, "/usr/bin/VexilonPro");
    EXPECT_EQ(std::filesystem::last_write_time(homes.dir / "config/mimeapps.list"), before); // nothing differed
    TFileAssign icl("icl");
    ASSERT_TRUE(icl.Read()) << icl.ErrorText;
    // The hand-added action reads back as the only extra command, with %f shown as a quoted "%1".
    ASSERT_EQ(icl.Commands.size(), 1u);
    EXPECT_EQ(icl.Commands[0].Verb, "Edit");
    EXPECT_EQ(icl.Commands[0].Command, "iconedit \"%1\"");
    std::string defaults = ReadFileText(homes.dir / "config/mimeapps.list");
    // The unrelated default written before registration is kept.
    EXPECT_NE(defaults.find("text/plain=editor.desktop"), std::string::npos);
    for (const char* type : {"application/x-vexilon-library=", "application/x-vexilon-publishlibrary=",
                             "application/x-icon-library="})
        EXPECT_NE(defaults.find(type), std::string::npos) << type;
}
