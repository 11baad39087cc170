#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class TIconIO;
class TQVIconList;

// Each command answers the process exit status: 0 done, 1 a file failed, 2 a usage
// error (an extract format that has no exporter).
int RunInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
int RunList(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
int RunPack(const std::filesystem::path& library, const std::vector<std::string>& files, std::ostream& err);
int RunFormats(std::ostream& out);

struct TExtractOptions {
    std::filesystem::path Folder = ".";
    std::string Extension = "ico";
    bool OneSize = false;
    int Width = 0, Height = 0;
    // The arguments are folders, walked with their sub-folders for the files an icon
    // importer other than a picture importer reads.
    bool Folders = false;
};
int RunExtract(const TExtractOptions& options, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err);

// vxicon gallery [-o DIR] [-t TITLE] [-f EXT] [-s WxH] [--cols N] [--rows N] FILE...: a
// picture per icon of the files and pages that show them; prints the pages written.
int RunGallery(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The plug-ins, with their options in the settings file of the program home.
TIconIO& CommandLineIconIO();

// Appends the icons of any file the plug-ins import. On failure prints
// "vxicon: FILE: reason" and answers false.
bool ImportIconFile(const std::string& file, TQVIconList& list, std::ostream& err);
