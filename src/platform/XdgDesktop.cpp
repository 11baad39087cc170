/*
 * Finds the installed desktop applications that open given MIME types. InstalledApplications walks
 * each data folder's applications folder and keeps one entry per desktop id, together with its
 * declared types. ApplicationsFor then reads every mimeapps.list in priority order and lists the
 * defaults first, then the added associations, then any entry declaring one of the types. TKeyFile
 * is the small group-and-key text format that both kinds of file are read with.
 */
#include "platform/XdgDesktop.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {
// Empty pieces are dropped, so "a;;b;" gives a and b, and the trailing ';' of a MimeType list adds
// nothing.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::vector<std::filesystem::path> XdgDirs(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    std::vector<std::filesystem::path> dirs;
    for (const std::string& dir : Split(value && *value ? value : fallback, ':'))
        dirs.emplace_back(dir);
    return dirs;
}

// The data folders, the user's first.
std::vector<std::filesystem::path> DataFolders()
{
    // The user's data home comes first, so its entries hide the system's entries of the same id.
    std::vector<std::filesystem::path> folders{XdgDataHome()};
    for (const auto& dir : XdgDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.push_back(dir);
    return folders;
}

// The mimeapps.list files, most important first, with the current desktop's own
// lists before the common ones of each folder.
std::vector<std::filesystem::path> MimeAppsLists()
{
    std::vector<std::filesystem::path> folders{XdgConfigHome()};
    for (const auto& dir : XdgDirs("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.push_back(dir);
    for (const auto& dir : DataFolders())
        folders.push_back(dir / "applications");
    std::vector<std::string> desktops;
    // Desktop names are lower-cased: XDG_CURRENT_DESKTOP "ubuntu:GNOME" adds ubuntu-mimeapps.list
    // and gnome-mimeapps.list before each folder's plain mimeapps.list.
    if (const char* current = std::getenv("XDG_CURRENT_DESKTOP"))
        for (std::string desktop : Split(current, ':')) {
            std::transform(desktop.begin(), desktop.end(), desktop.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            desktops.push_back(desktop);
        }
    std::vector<std::filesystem::path> lists;
    for (const auto& folder : folders) {
        for (const std::string& desktop : desktops)
            lists.push_back(folder / (desktop + "-mimeapps.list"));
        lists.push_back(folder / "mimeapps.list");
    }
    return lists;
}

// A key file value with its escapes resolved (\s, \n, \t, \r, \\).
std::string Unescaped(const std::string& value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (char next = value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: text += {'\\', next}; // left for the command line's own quoting
        }
    }
    return text;
}

bool OnPath(const std::string& program)
{
    // A name with a slash is tested as given; a bare name is tried in each PATH folder, and an
    // unset PATH finds nothing.
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    for (const std::string& dir : Split(path ? path : "", ':'))
        if (::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Every installed application entry by its id; an entry of an earlier folder hides
// those of the same id after it. Hidden entries hide too, but do not count.
std::map<std::string, TDesktopApp> InstalledApplications(std::map<std::string, std::vector<std::string>>& typesOf)
{
    std::map<std::string, TDesktopApp> apps;
    std::set<std::string> seen;
    for (const auto& folder : DataFolders()) {
        std::filesystem::path applications = folder / "applications";
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(applications, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            // The desktop id is the path below applications with '/' turned into '-':
            // kde/foo.desktop becomes kde-foo.desktop.
            std::string id = it->path().lexically_relative(applications).string();
            std::replace(id.begin(), id.end(), '/', '-');
            // The id is marked seen before any check, so an earlier entry that is hidden, is not
            // an application or has no usable program still hides the same id in later folders.
            if (!seen.insert(id).second)
                continue;
            TKeyFile entry = TKeyFile::Load(it->path());
            const char* group = "Desktop Entry";
            std::string tryExec = Unescaped(entry.Get(group, "TryExec"));
            // A TryExec program that cannot be found drops the entry.
            if (entry.Get(group, "Type") != "Application" || entry.Get(group, "Hidden") == "true" ||
                entry.Get(group, "Exec").empty() || (!tryExec.empty() && !OnPath(tryExec)))
                continue;
            apps[id] = {id, it->path(), Unescaped(entry.Get(group, "Name")), Unescaped(entry.Get(group, "Exec")),
                        Unescaped(entry.Get(group, "Icon"))};
            typesOf[id] = Split(entry.Get(group, "MimeType"), ';');
        }
    }
    return apps;
}
}

std::string ReadTextFile(const std::filesystem::path& file)
{
    // A missing or unreadable file gives empty text, so Load answers an empty key file.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TKeyFile TKeyFile::Parse(const std::string& text)
{
    TKeyFile file;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only a whole line in brackets starts a group. Blank lines, other lines without '=' and
        // keys before the first group are dropped, and nothing is trimmed, so "Name = x" gives the
        // key "Name " and the value " x".
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            file.Groups.push_back({line.substr(1, line.size() - 2), {}});
        else if (std::size_t equals = line.find('='); equals != std::string::npos && !file.Groups.empty())
            file.Groups.back().Keys.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return file;
}

TKeyFile TKeyFile::Load(const std::filesystem::path& file) { return Parse(ReadTextFile(file)); }

std::string TKeyFile::Get(const std::string& group, const std::string& key) const
{
    // The first group of that name holding the key wins, and within it the key's first occurrence;
    // a missing key or group answers an empty string, the same as an empty value.
    for (const TGroup& g : Groups)
        if (g.Name == group)
            for (const auto& [k, v] : g.Keys)
                if (k == key)
                    return v;
    return {};
}

void TKeyFile::Set(const std::string& group, const std::string& key, const std::string& value)
{
    // Changes the first such key in the first group of that name, else appends the key to that
    // group, else adds a new group at the end.
    for (TGroup& g : Groups)
        if (g.Name == group) {
            for (auto& [k, v] : g.Keys)
                if (k == key) {
                    v = value;
                    return;
                }
            g.Keys.emplace_back(key, value);
            return;
        }
    Groups.push_back({group, {{key, value}}});
}

std::string TKeyFile::Text() const
{
    std::string text;
    for (const TGroup& g : Groups) {
        // Groups are separated by one blank line; lines that Parse dropped are not written back.
        if (!text.empty())
            text += "\n";
        text += "[" + g.Name + "]\n";
        for (const auto& [k, v] : g.Keys)
            text += k + "=" + v + "\n";
    }
    return text;
}

std::vector<TDesktopApp> ApplicationsFor(const std::vector<std::string>& mimeTypes)
{
    std::map<std::string, std::vector<std::string>> typesOf;
    std::map<std::string, TDesktopApp> installed = InstalledApplications(typesOf);
    std::vector<std::string> defaults, added;
    std::set<std::string> removed;
    // The lists are read most important first, so earlier defaults come before later ones. Removed
    // ids are gathered from every list, and they only hold back the declared-type pass below;
    // defaults and added associations are still listed.
    for (const auto& listFile : MimeAppsLists()) {
        TKeyFile list = TKeyFile::Load(listFile);
        for (const std::string& type : mimeTypes) {
            for (const std::string& id : Split(list.Get("Default Applications", type), ';'))
                defaults.push_back(id);
            for (const std::string& id : Split(list.Get("Added Associations", type), ';'))
                added.push_back(id);
            for (const std::string& id : Split(list.Get("Removed Associations", type), ';'))
                removed.insert(id);
        }
    }
    std::vector<TDesktopApp> apps;
    // Adds an id once, at its first place, and only when it is an installed, kept entry; a default
    // naming an uninstalled id is skipped.
    auto add = [&](const std::string& id) {
        auto app = installed.find(id);
        if (app != installed.end() &&
            std::none_of(apps.begin(), apps.end(), [&](const TDesktopApp& a) { return a.Id == id; }))
            apps.push_back(app->second);
    };
    for (const std::string& id : defaults)
        add(id);
    for (const std::string& id : added)
        add(id);
    // typesOf is ordered by id, so the applications found only through their declared types follow
    // in id order.
    for (const auto& [id, types] : typesOf)
        if (!removed.count(id) && std::any_of(types.begin(), types.end(), [&](const std::string& type) {
                return std::find(mimeTypes.begin(), mimeTypes.end(), type) != mimeTypes.end();
            }))
            add(id);
    return apps;
}

std::optional<TDesktopApp> DefaultApplicationFor(const std::vector<std::string>& mimeTypes)
{
    std::vector<TDesktopApp> apps = ApplicationsFor(mimeTypes);
    // The first installed default of the most important list wins; when there is none, the next
    // application in the same order is used.
    if (apps.empty())
        return std::nullopt;
    return apps.front();
}
