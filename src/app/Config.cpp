/*
 * Keeps a fixed table of settings, each registered once in the constructor with its section, key,
 * kind and default, and then filled from the settings file. Getters and setters find an entry by
 * section and key, ignoring case, and act only when its kind matches. Otherwise a getter answers
 * zero, empty or false, and a setter does nothing. Save writes every entry back through the INI
 * file, with the proxy password's value blanked, and turns a failed write into false instead of an
 * exception. Load may run again later and replaces each current value with the file's value or the
 * default.
 */
#include "app/Config.h"

#include "common/Error.h"
#include "common/IniFile.h"
#include "common/Text.h"

namespace {
const char* const kSecretSection = "Proxy";
const char* const kSecretKey = "Password";

// Both names are compared ignoring case, so "proxy" / "PASSWORD" counts as the secret too.
bool IsSecret(const std::string& section, const std::string& key)
{
    return SameTextIgnoringCase(section, kSecretSection) && SameTextIgnoringCase(key, kSecretKey);
}
}

TConfig::TConfig(std::filesystem::path fileName) : fileName_(std::move(fileName))
{
    // Registers empty string settings key+first to key+last, both ends included. For example
    // ("Recent", "FileName", 0, 3) gives FileName0 to FileName3, four keys.
    auto numbered = [this](const std::string& section, const std::string& key, int first, int last) {
        for (int i = first; i <= last; ++i)
            AddString(section, key + std::to_string(i));
    };
    numbered("Recent", "FileName", 0, 3);
    AddBool("IconShell", "IsRegICL", false);
    AddString("IconExport", "HistPath");
    AddInteger("IconExport", "HistPathCount", 0);
    // Both "HistPath" (above) and HistPath0 to HistPath9 exist as separate keys.
    numbered("IconExport", "HistPath", 0, 9);
    AddInteger("IconExport", "FormatID", 0);
    AddInteger("IconView", "ViewMode", 2);
    AddInteger("IconView", "BackColor", 16777215);
    for (const char* pane : {"NavigatePane", "PreviewPane", "FolderPane", "SearchPane", "FavoritePane"})
        AddBool("Pictavo_MainForm", pane, true);
    AddInteger("Pictavo_MainForm", "LibListWidth", 210);
    AddBool("ImportWeb", "ShowFavorites", false);
    AddBool("ImportWeb", "CloseAfterExtract", true);
    AddInteger("ImportWeb", "HistURLCount", 0);
    // HistURL0 to HistURL80: 81 keys.
    numbered("ImportWeb", "HistURL", 0, 80);
    AddInteger("Proxy", "SockVersion", 1);
    for (const char* key : {"Address", "UserName", "Password"})
        AddString("Proxy", key);
    AddInteger("Proxy", "Port", 80);
    AddBool("Proxy", "IsUsed", false);
    AddBool("IconWeb", "DownloadPreviewImage", true);
    AddString("Camera", "Format", "bmp");
    AddBool("Camera", "Openwhendone", true);
    AddString("HTMLGen", "Format", "jpg");
    AddInteger("HTMLGen", "PixelWidth", 128);
    AddInteger("HTMLGen", "PixelHeight", 128);
    AddInteger("HTMLGen", "Cols", 4);
    AddInteger("HTMLGen", "Rows", 5);
    AddBool("HTMLGen", "Viewwhendone", true);
    // Numbered 1 to 10, matching the keys TFolderHistory reads and writes. A key outside this
    // range would not be registered, so it would read as empty and could not be set.
    numbered("HTMLGen", "FolderHist", 1, 10);
    AddBool("SearchICL", "IncludeSub", true);
    AddBool("SearchFolder", "IncludeSub", true);
    numbered("SearchFolder", "HistFolder", 1, 10);
    AddBool("GraphForm", "IsDialog", false);
    AddString("Shell", "EditWith");
    AddString("Shell", "EditWithCaption");
    AddInteger("FileForm", "Filter", 0);
    numbered("FileForm", "HistFolder", 1, 10);
    // Must come after every Add call, because Load only fills settings that are already
    // registered.
    Load();
}

void TConfig::AddInteger(const std::string& section, const std::string& key, int value)
{
    // Current value and default start equal. The fields of the other kinds stay zero or empty.
    settings_.push_back({section, key, kInteger, value, value, {}, {}, false, false});
}

void TConfig::AddString(const std::string& section, const std::string& key, const std::string& value)
{
    settings_.push_back({section, key, kString, 0, 0, value, value, false, false});
}

void TConfig::AddBool(const std::string& section, const std::string& key, bool value)
{
    settings_.push_back({section, key, kBoolean, 0, 0, {}, {}, value, value});
}

// Linear scan. The first entry whose section and key match decides the answer, and if its kind
// differs the answer is null, so a setting can't be read or set as another kind.
const TConfig::TSetting* TConfig::Find(const std::string& section, const std::string& key, TKind kind) const
{
    for (const TSetting& setting : settings_)
        if (SameTextIgnoringCase(setting.Section, section) && SameTextIgnoringCase(setting.Key, key))
            return setting.Kind == kind ? &setting : nullptr;
    return nullptr;
}

TConfig::TSetting* TConfig::Find(const std::string& section, const std::string& key, TKind kind)
{
    // Shares the const lookup. Casting away const is sound here because this object is non-const.
    return const_cast<TSetting*>(static_cast<const TConfig&>(*this).Find(section, key, kind));
}

int TConfig::GetInteger(const std::string& section, const std::string& key) const
{
    const TSetting* setting = Find(section, key, kInteger);
    return setting ? setting->Integer : 0;
}

bool TConfig::IsDefaultInteger(const std::string& section, const std::string& key) const
{
    const TSetting* setting = Find(section, key, kInteger);
    // A missing setting is not "default": the answer is false.
    return setting && setting->Integer == setting->DefaultInteger;
}

std::string TConfig::GetString(const std::string& section, const std::string& key) const
{
    const TSetting* setting = Find(section, key, kString);
    return setting ? setting->String : std::string();
}

bool TConfig::GetBool(const std::string& section, const std::string& key) const
{
    const TSetting* setting = Find(section, key, kBoolean);
    return setting && setting->Boolean;
}

void TConfig::SetInteger(const std::string& section, const std::string& key, int value)
{
    // Only the value in memory changes; the file sees it at the next Save.
    if (TSetting* setting = Find(section, key, kInteger))
        setting->Integer = value;
}

void TConfig::SetString(const std::string& section, const std::string& key, const std::string& value)
{
    if (TSetting* setting = Find(section, key, kString))
        setting->String = value;
}

void TConfig::SetBool(const std::string& section, const std::string& key, bool value)
{
    if (TSetting* setting = Find(section, key, kBoolean))
        setting->Boolean = value;
}

void TConfig::Load()
{
    TIniFile file(fileName_);
    for (TSetting& setting : settings_) {
        switch (setting.Kind) {
        // Each read passes the registered default, so a key missing from the file gets the default
        // back rather than keeping the value held before this Load.
        case kInteger: setting.Integer = file.ReadInteger(setting.Section, setting.Key, setting.DefaultInteger); break;
        case kString: setting.String = file.ReadString(setting.Section, setting.Key, setting.DefaultString); break;
        case kBoolean: setting.Boolean = file.ReadBool(setting.Section, setting.Key, setting.DefaultBoolean); break;
        }
    }
}

bool TConfig::Save() const
{
    TIniFile file(fileName_);
    for (const TSetting& setting : settings_) {
        switch (setting.Kind) {
        case kInteger: file.WriteInteger(setting.Section, setting.Key, setting.Integer); break;
        case kString:
            // The secret is written as an empty string while the session's copy in memory stays as
            // it is.
            file.WriteString(setting.Section, setting.Key, IsSecret(setting.Section, setting.Key) ? "" : setting.String);
            break;
        case kBoolean: file.WriteBool(setting.Section, setting.Key, setting.Boolean); break;
        }
    }
    std::string ignored;
    // An error thrown by the write is caught here and its message dropped, so a failed save
    // answers false instead of throwing.
    return CatchAtEdge(ignored, [&] { file.Save(); });
}
