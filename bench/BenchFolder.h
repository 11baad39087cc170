#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A scratch folder for one benchmark; the program home lies inside it, so the user's
// settings are never read or written.
class TBenchFolder {
public:
    explicit TBenchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("vexilon-bench-" + name + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "home");
        setenv("VEXILON_HOME", (path_ / "home").c_str(), 1);
    }
    ~TBenchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
