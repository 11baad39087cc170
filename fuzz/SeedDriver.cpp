// Runs a fuzz target over files and folders of seed inputs, for builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The fuzz target linked with this driver supplies this function, with the signature that
// libFuzzer calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
void RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes, and the target gets exactly that many bytes.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}
}

int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        // A folder is walked to any depth and only its regular files are run. Any other argument
        // is run as a file.
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file()) {
                    RunFile(entry.path());
                    ++count;
                }
        } else {
            RunFile(path);
            ++count;
        }
    }
    std::printf("%d seed inputs ran\n", count);
    // Exits with 1 when no input ran, so an empty or wrong seed path does not pass unnoticed.
    return count > 0 ? 0 : 1;
}
