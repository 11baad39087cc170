#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class TQVIconList;

// Each command answers the process exit status: 0 done, 1 a file failed.
int RunInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
int RunList(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
int RunExtract(const std::filesystem::path& folder, const std::vector<std::string>& files, std::ostream& out,
               std::ostream& err);
int RunPack(const std::filesystem::path& library, const std::vector<std::string>& files, std::ostream& err);

// Appends the icons of any icon file, library or executable, read by the importer
// its extension calls for. On failure prints "vxicon: FILE: reason" and answers false.
bool ImportIconFile(const std::string& file, TQVIconList& list, std::ostream& err);
