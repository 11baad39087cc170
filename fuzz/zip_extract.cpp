// Bytes as a ZIP archive unpacked into a fresh folder with small limits: whatever the
// archive holds, nothing may appear beside that folder.
#include "common/Error.h"
#include "net/ZipExtract.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path root = fs::temp_directory_path() / ("vexilon-zip-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "out");
    {
        std::ofstream(root / "a.zip", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        ExtractZip(root / "a.zip", root / "out", {64, 1 << 20});
    } catch (const EVexilonError&) {
    }
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().filename() != "out" && entry.path().filename() != "a.zip")
            std::abort();
    for (const auto& entry : fs::recursive_directory_iterator(root / "out"))
        if (entry.is_symlink())
            std::abort();
    fs::remove_all(root);
    return 0;
}
