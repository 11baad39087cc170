// An INI file's text through the reader and written back, and the same bytes written
// as one value: a file read and written once is written the same way again, and a
// value reads back as it was written.
#include "common/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
// A folder of this process's own for the files, gone when it ends.
struct TScratch {
    TScratch() : Folder(std::filesystem::temp_directory_path() / ("vexilon-fuzz-ini-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(Folder);
    }
    ~TScratch() { std::filesystem::remove_all(Folder); }
    std::filesystem::path Folder;
};

std::string Text(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TScratch scratch;
    std::filesystem::path file = scratch.Folder / "x.ini";
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    TIniFile(file).Save();
    std::string once = Text(file);
    TIniFile reread(file);
    reread.Save();
    if (Text(file) != once)
        std::abort();
    reread.WriteString("Fuzz", "Value", bytes);
    reread.Save();
    if (TIniFile(file).ReadString("Fuzz", "Value", "") != bytes)
        std::abort();
    return 0;
}
