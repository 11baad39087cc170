#pragma once
// An INI file of sections and keys, read once and written back whole through a
// temporary file. Integers may be written in hexadecimal with a 0x prefix. Section
// and key names compare without regard to letter case. Every value reads back as it
// was written, line breaks included.
#include <filesystem>
#include <string>
#include <vector>

class TIniFile {
public:
    // A missing or unreadable file gives an empty INI file.
    explicit TIniFile(std::filesystem::path fileName);

    // The names of the sections, in file order.
    std::vector<std::string> SectionNames() const;
    bool ValueExists(const std::string& section, const std::string& key) const { return Find(section, key); }
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // Booleans are written as 1 and 0 and read as true when not 0.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Throws EVexilonError when the file cannot be written.
    void Save() const;

private:
    struct TEntry {
        std::string Key, Value;
    };
    struct TSection {
        std::string Name;
        std::vector<TEntry> Entries;
    };
    const std::string* Find(const std::string& section, const std::string& key) const;

    std::filesystem::path fileName_;
    std::vector<TSection> sections_;
};
