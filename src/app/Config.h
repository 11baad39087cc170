#pragma once
// TConfig: every setting the program keeps between runs, with its section, key, kind
// and default, read from the settings file at start and written back whole at the end.
// The proxy password is a secret: it is kept for the running session only and its key
// is written empty; the desktop program keeps it in the desktop's secret store.
#include <filesystem>
#include <string>
#include <vector>

class TConfig {
public:
    enum TKind { kInteger = 0, kString = 1, kBoolean = 2 };

    // Registers every setting and loads the file (a missing file gives the defaults).
    explicit TConfig(std::filesystem::path fileName);

    const std::filesystem::path& FileName() const { return fileName_; }

    // A setting that does not exist, or is of another kind, reads as 0, empty or false.
    int GetInteger(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key) const;
    bool GetBool(const std::string& section, const std::string& key) const;
    // An integer setting that still holds its default (never changed, or changed back).
    bool IsDefaultInteger(const std::string& section, const std::string& key) const;
    // Setting one that does not exist, or is of another kind, does nothing.
    void SetInteger(const std::string& section, const std::string& key, int value);
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    void SetBool(const std::string& section, const std::string& key, bool value);

    void Load();
    // Writes every setting, changed or not, keeping the file's other sections (the
    // exporters' options). False when the file cannot be written.
    bool Save() const;

private:
    struct TSetting {
        std::string Section, Key;
        TKind Kind;
        int Integer = 0, DefaultInteger = 0;
        std::string String, DefaultString;
        bool Boolean = false, DefaultBoolean = false;
    };
    void AddInteger(const std::string& section, const std::string& key, int value);
    void AddString(const std::string& section, const std::string& key, const std::string& value = "");
    void AddBool(const std::string& section, const std::string& key, bool value);
    const TSetting* Find(const std::string& section, const std::string& key, TKind kind) const;
    TSetting* Find(const std::string& section, const std::string& key, TKind kind);

    std::filesystem::path fileName_;
    std::vector<TSetting> settings_;
};
