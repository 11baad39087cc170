/*
 * Keeps the tree of library folders and icon library entries under top_, with listed_ mapping each
 * library's full path string to its node so a file is listed once. Load fills the tree from the
 * current list file or its backup, then merges in the older list without counters. It then
 * migrates the legacy binary list and settings file through TLegacyFolder, and makes sure a root
 * folder named kRootName exists. Save writes the record layout ReadFolderRecord reads, keeping a
 * backup of the previous file. The editing calls change the tree and listed_ together, since
 * listed_ holds raw pointers to nodes the tree owns.
 */
#include "organise/LibraryTree.h"

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/Error.h"
#include "common/IniFile.h"
#include "common/Text.h"
#include "platform/MappedFile.h"
#include "platform/SafeSave.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {
// The root folder's name: Load creates it when no list gave one, and the legacy settings root
// section is "-" followed by it.
const char* const kRootName = "Libraries";
// Backslash and dash separate folder names in the paths AddLibraryToFolder takes and in legacy
// section names, so a folder name may hold neither.
const char* const kBadFolderName = "A folder name cannot contain character: - \\ ";
// Deeper folders than this in a list file are taken as damage (and would overflow the stack).
const int kMaxDepth = 200;

// Any error, such as a folder that cannot be read, counts as the file not existing.
bool Exists(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error);
}

// A failure to remove is ignored; the callers go on either way.
void RemoveFile(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::remove(file, error);
}

// Reads every byte, or fails with the file's name when it cannot be opened.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        Fail("Cannot read " + file.string());
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The copy goes through a temporary file as well, so a failed copy keeps the old one.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    SaveFileAtomically(to, ReadWholeFile(from));
}

bool IsSeparator(char c) { return c == '\\' || c == '-'; }

bool HasSeparator(const std::string& name) { return name.find_first_of("\\-") != std::string::npos; }

// A string of the list file: a 16-bit byte count and the bytes.
std::string ReadString16(TByteReader& reader)
{
    std::uint16_t length = reader.U16();
    auto bytes = reader.Bytes(length);
    return {bytes.begin(), bytes.end()};
}

// A legacy list string: an 8-bit byte count, so at most 255 bytes, then the bytes.
std::string ReadString8(TByteReader& reader)
{
    std::uint8_t length = reader.U8();
    auto bytes = reader.Bytes(length);
    return {bytes.begin(), bytes.end()};
}

void WriteString(TByteWriter& writer, const std::string& text)
{
    // Longer texts than a count can say cannot be paths or names of this system.
    std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    // The count written is the clipped length, so the bytes that follow match it and a reader
    // stays in step with the record.
    writer.U16(static_cast<std::uint16_t>(length));
    writer.Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), length});
}

// Folders match case-insensitively on their trimmed name, so " Work" and "work" are the same.
// Libraries never match, and except lets a renamed folder skip itself.
TLibNode* ChildFolder(const TLibNode& parent, const std::string& name, const TLibNode* except = nullptr)
{
    for (const auto& child : parent.Children)
        if (child->IsFolder() && child.get() != except && SameTextIgnoringCase(Trimmed(child->Name), name))
            return child.get();
    return nullptr;
}

// Counts every node below node, not node itself; from top_ this takes in the root folder, so a
// root with two libraries gives 3.
std::size_t CountNodes(const TLibNode& node)
{
    std::size_t count = node.Children.size();
    for (const auto& child : node.Children)
        count += CountNodes(*child);
    return count;
}

// Writes one folder record: its name, the folder count and each subfolder's record, then the
// library count and, for each library, its stored path, icon count and open count. Folders are
// written before libraries whatever their order in Children, and ReadFolderRecord reads the same
// layout back.
void WriteFolder(TByteWriter& writer, const TLibNode& folder, const TLibraryTree& tree)
{
    WriteString(writer, Trimmed(folder.Name));
    auto count = [&](bool libraries) {
        return static_cast<std::uint32_t>(std::count_if(folder.Children.begin(), folder.Children.end(),
                                                        [&](const auto& child) { return child->IsLibrary() == libraries; }));
    };
    writer.U32(count(false));
    for (const auto& child : folder.Children)
        if (child->IsFolder())
            WriteFolder(writer, *child, tree);
    writer.U32(count(true));
    for (const auto& child : folder.Children)
        if (child->IsLibrary()) {
            WriteString(writer, tree.StoredPath(child->Library->FileName));
            writer.I32(child->Library->IconCount);
            writer.I32(child->Library->OpenCount);
        }
}

// True when ancestor is node itself or any folder above it; a null node gives false.
bool Contains(const TLibNode& ancestor, const TLibNode* node)
{
    for (; node; node = node->Parent)
        if (node == &ancestor)
            return true;
    return false;
}

// The name a migrated library's file takes: the display name without the characters
// a file name cannot hold, blanks and control characters.
std::string MigratedFileName(const std::string& displayName)
{
    std::string name;
    for (char c : displayName) {
        auto code = static_cast<unsigned char>(c);
        // Bytes above 127 are kept so multibyte UTF-8 names survive; of ASCII only printable
        // non-blank characters outside the forbidden set stay, so "Old: Set" becomes "OldSet".
        if (code > 127 || (code >= 33 && code <= 126 && std::string_view("\\/:*?'\"<>|").find(c) == std::string_view::npos))
            name += c;
    }
    return Trimmed(name);
}
}

// A folder of the older lists, read whole before it is merged into the tree.
struct TLibraryTree::TLegacyFolder {
    struct TLibrary {
        std::string Name;
        std::filesystem::path FileName;
    };
    std::string Name;
    std::vector<std::unique_ptr<TLegacyFolder>> Folders;
    std::vector<TLibrary> Libraries;
    // The reason for the last refused addition; a refusal does not stop the reading.
    std::string LastError;

    // Names compare case-insensitively as given; a duplicate gives null and the caller then drops
    // that folder.
    TLegacyFolder* AddFolder(const std::string& name)
    {
        for (const auto& folder : Folders)
            if (SameTextIgnoringCase(folder->Name, name)) {
                LastError = "The folder already exists";
                return nullptr;
            }
        Folders.push_back(std::make_unique<TLegacyFolder>());
        Folders.back()->Name = name;
        return Folders.back().get();
    }
    bool Holds(const std::filesystem::path& file) const
    {
        return std::ranges::any_of(Libraries, [&](const TLibrary& library) { return library.FileName == file; }) ||
               std::ranges::any_of(Folders, [&](const auto& folder) { return folder->Holds(file); });
    }
    // Duplicates are checked against the whole tree under root, not only this folder, so a file
    // listed twice is kept only where it first appears.
    void AddLibrary(const TLegacyFolder& root, TLibrary library)
    {
        if (root.Holds(library.FileName))
            LastError = "The library already exists";
        else
            Libraries.push_back(std::move(library));
    }
};

TLibraryTree::TLibraryTree(TProgramHome home) : home_(std::move(home)) {}

// The count Save writes at the start of the list file.
std::size_t TLibraryTree::NodeCount() const { return CountNodes(top_); }

// A stored path starting with '/' is absolute and used as is; any other is taken relative to the
// library folder, so "set/a.icl" becomes LibraryFolder()/set/a.icl.
std::filesystem::path TLibraryTree::ResolvePath(const std::string& stored) const
{
    if (stored.starts_with('/'))
        return stored;
    return home_.LibraryFolder() / stored;
}

// The inverse of ResolvePath: a file inside the library folder is stored relative to it, and any
// other by its full path. With the folder "/h/Lib", "/h/Lib/a.icl" gives "a.icl" and "/x/b.icl"
// stays as it is.
std::string TLibraryTree::StoredPath(const std::filesystem::path& fileName) const
{
    std::string folder = home_.LibraryFolder().string() + "/";
    std::string file = fileName.string();
    // The rest must read back as itself: "Library//x" would read as "/x", and blanks at
    // its ends would be trimmed.
    std::string rest = file.starts_with(folder) ? file.substr(folder.size()) : std::string();
    bool readsBack = !rest.empty() && rest.front() != '/' && rest == Trimmed(rest);
    return readsBack ? rest : file;
}

// The tree and listed_ are cleared together, since listed_ points at nodes the tree owns.
void TLibraryTree::Clear()
{
    top_.Children.clear();
    listed_.clear();
}

// A new folder goes at the end of parent's children, with the name as given.
TLibNode* TLibraryTree::FindOrCreateFolder(TLibNode& parent, const std::string& name)
{
    if (TLibNode* found = ChildFolder(parent, name))
        return found;
    auto folder = std::make_unique<TLibNode>();
    folder->Name = name;
    folder->Parent = &parent;
    parent.Children.push_back(std::move(folder));
    return parent.Children.back().get();
}

// A library node given as node stands for its folder, and null for the root. The call gives null
// when there is no folder, the trimmed name is empty, or the resolved path is already listed;
// otherwise the node is named after the file's stem and entered in listed_.
TLibNode* TLibraryTree::AddLibrary(TLibNode* node, const std::string& fileName, std::int32_t iconCount,
                                   std::int32_t openCount)
{
    if (node && node->IsLibrary())
        node = node->Parent;
    if (!node)
        node = Root();
    std::string name = Trimmed(fileName);
    if (!node || name.empty())
        return nullptr;
    std::filesystem::path full = ResolvePath(name);
    if (listed_.contains(full.string()))
        return nullptr;
    auto library = std::make_unique<TLibNode>();
    library->Name = full.stem().string();
    library->Parent = node;
    library->Library = std::make_unique<TLibListItem>(TLibListItem{full, iconCount, openCount});
    listed_.emplace(full.string(), library.get());
    node->Children.push_back(std::move(library));
    return node->Children.back().get();
}

// Walks a path such as "\Work\Icons" or "-Work-Icons" down from the root, finding or creating each
// folder. The duplicate check comes first, so a library already listed creates no folders.
TLibNode* TLibraryTree::AddLibraryToFolder(const std::filesystem::path& fileName, const std::string& folderPath)
{
    if (FindLibrary(ResolvePath(Trimmed(fileName.string()))) || !Root())
        return nullptr;
    TLibNode* folder = Root();
    std::string_view rest = folderPath;
    if (!rest.empty() && IsSeparator(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty()) {
        std::size_t end = std::ranges::find_if(rest, IsSeparator) - rest.begin();
        // An empty or blank piece names no folder: one could not be read back.
        if (std::string name = Trimmed(std::string(rest.substr(0, end))); !name.empty())
            folder = FindOrCreateFolder(*folder, name);
        // When no separator is left, end equals the size, so the clamp keeps end + 1 from passing
        // the end.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return AddLibrary(folder, fileName.string());
}

// Keys are exact path strings, so callers pass the path ResolvePath gives.
TLibListItem* TLibraryTree::FindLibrary(const std::filesystem::path& fileName) const
{
    auto found = listed_.find(fileName.string());
    return found == listed_.end() ? nullptr : found->second->Library.get();
}

// Depth first in Children order; the paths are appended to what fileNames already holds.
void TLibraryTree::ListLibraries(std::vector<std::filesystem::path>& fileNames) const
{
    auto walk = [&](auto& self, const TLibNode& node) -> void {
        for (const auto& child : node.Children) {
            if (child->IsLibrary())
                fileNames.push_back(child->Library->FileName);
            else
                self(self, *child);
        }
    };
    walk(walk, top_);
}

// The root has depth 0 and an empty path, and each deeper folder adds a backslash and its trimmed
// name. So Root/Work/Icons gives depth 2 and "\Work\Icons", a form AddLibraryToFolder takes back.
std::vector<TLibFolderPath> TLibraryTree::FolderPaths() const
{
    std::vector<TLibFolderPath> paths;
    if (!Root())
        return paths;
    auto walk = [&](auto& self, const TLibNode& folder, int depth, const std::string& path) -> void {
        paths.push_back({depth, folder.Name, path});
        for (const auto& child : folder.Children)
            if (child->IsFolder())
                self(self, *child, depth + 1, path + "\\" + Trimmed(child->Name));
    };
    walk(walk, *Root(), 0, "");
    return paths;
}

// Counts an open only when the first selected node is a library whose path matches fileName after
// both are trimmed; the tree is not saved here.
bool TLibraryTree::RecordLibraryOpened(TLibNode* firstSelected, const std::filesystem::path& fileName, int iconCount)
{
    if (!firstSelected || !firstSelected->IsLibrary() ||
        Trimmed(firstSelected->Library->FileName.string()) != Trimmed(fileName.string()))
        return false;
    TLibListItem& item = *firstSelected->Library;
    ++item.OpenCount;
    item.IconCount = iconCount;
    return true;
}

// Reads the record WriteFolder writes, or the older one without the two counters. A folder whose
// name is already among parent's folders is merged into it, which lets the older list add to the
// current one.
void TLibraryTree::ReadFolderRecord(TByteReader& reader, TLibNode& parent, bool withCounters, int depth)
{
    std::string name = Trimmed(ReadString16(reader));
    if (name.empty() || depth > kMaxDepth)
        reader.Fail();
    TLibNode* folder = FindOrCreateFolder(parent, name);
    for (std::uint32_t count = reader.U32(); count > 0; --count)
        ReadFolderRecord(reader, *folder, withCounters, depth + 1);
    for (std::uint32_t count = reader.U32(); count > 0; --count) {
        std::string path = Trimmed(ReadString16(reader));
        std::int32_t icons = withCounters ? reader.I32() : 0;
        std::int32_t opens = withCounters ? reader.I32() : 0;
        if (path.empty())
            reader.Fail();
        // The older list stored relative paths with backslashes; they become '/' separated before
        // resolving. A path already listed is dropped by AddLibrary.
        if (!withCounters && !path.starts_with('/'))
            std::ranges::replace(path, '\\', '/');
        AddLibrary(folder, path, icons, opens);
    }
}

// Any read error is swallowed, and the folders and libraries read before it stay in the tree. The
// leading node count is skipped rather than checked.
void TLibraryTree::ReadList(const std::filesystem::path& file, bool withCounters)
{
    std::string ignored;
    CatchAtEdge(ignored, [&] {
        TMappedFile mapped(file);
        TByteReader reader(mapped.Bytes(), "The library list is damaged");
        reader.Skip(4); // the node count
        ReadFolderRecord(reader, top_, withCounters, 0);
    });
}

// Runs in this order: the current list, or failing it its backup copied back first; the older list
// or its backup, merged in; removal of the older files; legacy migration; and the root folder if
// none came. Returns whether any older-format file was there at the start.
bool TLibraryTree::Load()
{
    const bool older = Exists(home_.OldLibraryListFile()) || Exists(home_.OldLibraryListBackup()) ||
                       Exists(home_.LegacyLibraryList()) || Exists(home_.LegacyLibrarySettings());
    Clear();
    std::string ignored;
    if (Exists(home_.LibraryListFile())) {
        ReadList(home_.LibraryListFile(), true);
    } else if (Exists(home_.LibraryListBackup())) {
        Clear();
        if (CatchAtEdge(ignored, [&] { CopyFile(home_.LibraryListBackup(), home_.LibraryListFile()); }))
            ReadList(home_.LibraryListFile(), true);
    }
    if (Exists(home_.OldLibraryListFile())) {
        ReadList(home_.OldLibraryListFile(), false);
    } else if (Exists(home_.OldLibraryListBackup())) {
        if (CatchAtEdge(ignored, [&] { CopyFile(home_.OldLibraryListBackup(), home_.OldLibraryListFile()); }))
            ReadList(home_.OldLibraryListFile(), false);
    }
    RemoveFile(home_.OldLibraryListFile());
    RemoveFile(home_.OldLibraryListBackup());
    MigrateLegacyLists();
    if (!Root())
        FindOrCreateFolder(top_, kRootName);
    Root()->Expanded = true;
    return older;
}

// Gathers both legacy sources into one TLegacyFolder tree first, where duplicate folders and files
// are refused, then merges it under the root. Any error drops the whole migration, and a legacy
// file is removed only after it was read through.
void TLibraryTree::MigrateLegacyLists()
{
    std::string ignored;
    CatchAtEdge(ignored, [&] {
        TLegacyFolder root;
        root.Name = kRootName;
        // Relative legacy paths use backslashes; they are turned to '/' before ResolvePath.
        auto resolve = [&](std::string file) {
            file = Trimmed(file);
            if (!file.starts_with('/'))
                std::ranges::replace(file, '\\', '/');
            return ResolvePath(file);
        };
        if (std::filesystem::path list = home_.LegacyLibraryList(); Exists(list)) {
            auto bytes = ReadWholeFile(list);
            TByteReader reader(bytes, "The legacy library list is damaged");
            // A folder body: a 32-bit library count, one flag byte, and the libraries (8-bit name,
            // 8-bit file, five bytes). Then comes a 32-bit folder count, with each folder's 8-bit
            // name followed by its body.
            auto readBody = [&](auto& self, TLegacyFolder& folder, int depth) -> void {
                if (depth > kMaxDepth)
                    reader.Fail();
                std::uint32_t count = reader.U32();
                reader.Skip(1); // the expanded flag, not used
                for (; count > 0; --count) {
                    std::string name = Trimmed(ReadString8(reader));
                    std::string file = Trimmed(ReadString8(reader));
                    reader.Skip(5); // icon count and locked flag, not used
                    if (!name.empty() && !file.empty())
                        folder.AddLibrary(root, {name, resolve(file)});
                }
                for (std::uint32_t count = reader.U32(); count > 0; --count) {
                    std::string name = Trimmed(ReadString8(reader));
                    TLegacyFolder* child = name.empty() ? nullptr : folder.AddFolder(name);
                    TLegacyFolder skipped; // the body of a folder that is not taken is read all the same
                    self(self, child ? *child : skipped, depth + 1);
                }
            };
            readBody(readBody, root, 0);
            RemoveFile(list);
        }
        if (std::filesystem::path settings = home_.LegacyLibrarySettings(); Exists(settings)) {
            TIniFile ini(settings);
            TLegacyFolder second;
            // Each folder has its own section named after its path: the root is "-Libraries" and
            // its folder Work is "-Libraries-Work". The keys are LibraryCount, LibraryName0,
            // LibraryFileName0, FolderCount, FolderName0 and so on.
            auto readSection = [&](auto& self, TLegacyFolder& folder, const std::string& section, int depth) -> void {
                if (depth > kMaxDepth)
                    Fail("The legacy library list is too deep");
                // A damaged count ends at the entries that are there.
                for (int i = 0, count = ini.ReadInteger(section, "LibraryCount", 0); i < count; ++i) {
                    std::string number = std::to_string(i);
                    if (!ini.ValueExists(section, "LibraryName" + number) &&
                        !ini.ValueExists(section, "LibraryFileName" + number))
                        break;
                    std::string name = Trimmed(ini.ReadString(section, "LibraryName" + number, ""));
                    std::string file = Trimmed(ini.ReadString(section, "LibraryFileName" + number, ""));
                    if (!name.empty() && !file.empty())
                        folder.AddLibrary(second, {name, resolve(file)});
                }
                for (int i = 0, count = ini.ReadInteger(section, "FolderCount", 0); i < count; ++i) {
                    if (!ini.ValueExists(section, "FolderName" + std::to_string(i)))
                        break;
                    std::string name = Trimmed(ini.ReadString(section, "FolderName" + std::to_string(i), ""));
                    if (TLegacyFolder* child = name.empty() ? nullptr : folder.AddFolder(name))
                        self(self, *child, section + "-" + name, depth + 1);
                }
            };
            // The settings are read into their own tree and joined afterwards: a top-level folder
            // whose name the binary list already gave is dropped with all it holds.
            readSection(readSection, second, std::string("-") + kRootName, 0);
            for (auto& folder : second.Folders)
                if (TLegacyFolder* added = root.AddFolder(folder->Name)) {
                    // The folder is moved out of second first, and its name, subfolders and
                    // libraries then replace the empty folder AddFolder made.
                    auto taken = std::move(folder);
                    *added = std::move(*taken);
                }
            for (auto& library : second.Libraries)
                root.AddLibrary(root, std::move(library));
            RemoveFile(settings);
        }
        if (!root.Folders.empty() || !root.Libraries.empty()) {
            if (!Root())
                FindOrCreateFolder(top_, kRootName);
            MergeLegacy(root, *Root());
        }
    });
}

// Folders merge first, by name. Then each legacy library whose file still exists is renamed in its
// own directory to its cleaned display name with .icl, and listed. For example, display name "Old:
// Set" and file "/l/a.dat" give "/l/OldSet.icl", or "/l/OldSet (1).icl" when that is taken.
void TLibraryTree::MergeLegacy(const TLegacyFolder& folder, TLibNode& node)
{
    for (const auto& child : folder.Folders)
        MergeLegacy(*child, *FindOrCreateFolder(node, child->Name));
    for (const auto& library : folder.Libraries) {
        if (!Exists(library.FileName))
            continue;
        std::string name = MigratedFileName(library.Name);
        // A name with nothing left after cleaning falls back to the file's own stem.
        if (name.empty())
            name = library.FileName.stem().string();
        std::filesystem::path place = library.FileName.parent_path();
        std::filesystem::path target = place / (name + ".icl");
        // A file that has its name already keeps it.
        for (int n = 1; n <= 2000 && target != library.FileName && Exists(target); ++n)
            target = place / (name + " (" + std::to_string(n) + ").icl");
        // The library is left out when every tried name is taken or the rename fails.
        if (target != library.FileName) {
            std::error_code error;
            if (Exists(target)) // every name is taken
                continue;
            std::filesystem::rename(library.FileName, target, error);
            if (error)
                continue;
        }
        AddLibrary(&node, target.string());
    }
}

// The previous list is copied to the backup before the new one is written atomically; on failure
// the call returns false with the reason in LastError.
bool TLibraryTree::Save()
{
    return CatchAtEdge(LastError, [&] {
        if (!Root())
            Fail("The library tree was not loaded");
        if (Exists(home_.LibraryListFile()))
            CopyFile(home_.LibraryListFile(), home_.LibraryListBackup());
        TByteWriter writer;
        writer.U32(static_cast<std::uint32_t>(NodeCount()));
        WriteFolder(writer, *Root(), *this);
        SaveFileAtomically(home_.LibraryListFile(), writer.Data());
    });
}

// A library stands for the folder holding it; a folder or null is returned unchanged.
TLibNode* TLibraryTree::FolderOf(TLibNode* node)
{
    return node && node->IsLibrary() ? node->Parent : node;
}

// An empty answer means the folder was made, or that nothing was done because there is no folder
// or the name is blank; any other answer is the message to show. created, when given, receives the
// new folder.
std::string TLibraryTree::CreateFolder(TLibNode* node, const std::string& name, TLibNode** created)
{
    TLibNode* parent = FolderOf(node);
    std::string trimmed = Trimmed(name);
    if (!parent || trimmed.empty())
        return {};
    if (HasSeparator(trimmed))
        return kBadFolderName;
    if (ChildFolder(*parent, trimmed))
        return "The folder [" + trimmed + "] has already exists.";
    TLibNode* folder = FindOrCreateFolder(*parent, trimmed);
    if (created)
        *created = folder;
    return {};
}

// Files already listed are counted, not added, and the tree is saved whatever the result. One file
// already there, or any among several, gives a message; otherwise the answer is empty.
std::string TLibraryTree::InsertLibraries(TLibNode* node, const std::vector<std::filesystem::path>& files)
{
    TLibNode* folder = FolderOf(node);
    int present = 0, added = 0;
    for (const auto& file : files) {
        if (FindLibrary(ResolvePath(Trimmed(file.string()))))
            ++present;
        else if (AddLibrary(folder, file.string()))
            ++added;
    }
    Save();
    if (files.size() == 1 && present == 1)
        return "Icon library [" + files.front().string() + "] has already in folder";
    if (files.size() > 1 && present > 0)
        return std::to_string(present) + " libraries has already in folder, add " + std::to_string(added) + " libraries";
    return {};
}

// A folder is renamed in the tree only, and the rename is refused when a sibling folder already
// has the name. A library's file is renamed on disk to the name plus .icl in its own directory,
// and the node follows.
std::string TLibraryTree::Rename(TLibNode* node, const std::string& newName)
{
    std::string name = Trimmed(newName);
    if (name.empty())
        return "Folder/Icon library name cannot empty";
    if (node->IsFolder()) {
        if (HasSeparator(name))
            return kBadFolderName;
        if (ChildFolder(*node->Parent, name, node))
            return "The folder name [" + name + "] has already exists";
        node->Name = name;
        return {};
    }
    TLibListItem& item = *node->Library;
    // The file stays in its folder and is listed once.
    std::filesystem::path target = item.FileName.parent_path() / (name + ".icl");
    if (name.find('/') != std::string::npos || name == "." || name == ".." || Exists(target) || FindLibrary(target))
        return "The icon library [" + name + ".icl] has already exists or incorrect file name";
    std::error_code error;
    std::filesystem::rename(item.FileName, target, error);
    if (error)
        return "Rename icon library from " + item.FileName.filename().string() + " to " + target.filename().string() +
               " failed";
    // The old key is erased before FileName changes, since the key is that path's string.
    listed_.erase(item.FileName.string());
    item.FileName = target;
    listed_.emplace(target.string(), node);
    node->Name = target.stem().string();
    return {};
}

// Names the item when one is selected; otherwise it gives the count.
std::string TLibraryTree::DeleteQuestion(const std::vector<TLibNode*>& selected)
{
    if (selected.size() == 1 && selected.front()->IsFolder())
        return "Are you sure you want remove library folder [" + selected.front()->Name + "] from folder?";
    if (selected.size() == 1)
        return "Are you sure you want remove icon library [" + selected.front()->Name + "] from folder?";
    return "Are you sure you want remove these " + std::to_string(selected.size()) + " items from folder?";
}

// Takes every library at or under node out of listed_ and, when asked, deletes its file; the nodes
// stay in the tree until Detach.
void TLibraryTree::Forget(TLibNode& node, bool destroyFiles)
{
    for (auto& child : node.Children)
        Forget(*child, destroyFiles);
    if (node.IsLibrary()) {
        listed_.erase(node.Library->FileName.string());
        if (destroyFiles)
            RemoveFile(node.Library->FileName);
    }
}

// node must have a parent that holds it. The returned pointer now owns the node, so dropping it
// destroys the whole subtree.
std::unique_ptr<TLibNode> TLibraryTree::Detach(TLibNode& node)
{
    auto& siblings = node.Parent->Children;
    auto place = std::ranges::find_if(siblings, [&](const auto& child) { return child.get() == &node; });
    std::unique_ptr<TLibNode> detached = std::move(*place);
    siblings.erase(place);
    return detached;
}

// Top-level nodes are never removed. Selecting folder A and A's library x removes only A, and x
// goes with it. Forget runs before Detach because the detached subtree is destroyed at once.
void TLibraryTree::Remove(const std::vector<TLibNode*>& selected, bool destroyFiles)
{
    // The outermost selected nodes; the others go with them.
    std::vector<TLibNode*> outermost;
    for (TLibNode* node : selected)
        if (!node->IsTopLevel() && std::ranges::none_of(selected, [&](TLibNode* other) {
                return other != node && Contains(*other, node->Parent);
            }) && std::ranges::find(outermost, node) == outermost.end())
            outermost.push_back(node);
    for (TLibNode* node : outermost) {
        Forget(*node, destroyFiles);
        Detach(*node);
    }
}

// A drop needs a dragged node below the top level and a folder target other than that node's own
// parent.
bool TLibraryTree::CanDrop(const TLibNode* dragged, const TLibNode* target)
{
    return dragged && target && !dragged->IsTopLevel() && target->IsFolder() && target != dragged->Parent;
}

// Nodes move in order to the end of target's children. The first refused node stops the loop, and
// the moves before it stay. The Contains check keeps a folder from going into itself or its
// subfolders.
std::string TLibraryTree::Move(const std::vector<TLibNode*>& nodes, TLibNode* target)
{
    for (TLibNode* node : nodes) {
        if (node->IsTopLevel())
            return "The folder [" + node->Name + "] cannot be moved";
        if (Contains(*node, target))
            return "Cannot move [" + node->Name + "] into itself";
        auto detached = Detach(*node);
        detached->Parent = target;
        target->Children.push_back(std::move(detached));
    }
    return {};
}

// Within each folder, folders come before libraries and keep their order, since stable_sort sees
// them as equal. Libraries go by icon count or by lower-cased name. Descending turns the whole
// order round, so libraries then come first.
void TLibraryTree::Sort(TLibSortColumn column, bool descending)
{
    // Negative when a comes first in the ascending order.
    auto compare = [column](const TLibNode& a, const TLibNode& b) -> long long {
        if (a.IsFolder() != b.IsFolder())
            return a.IsFolder() ? -1 : 1;
        if (a.IsFolder())
            return 0;
        if (column == TLibSortColumn::Icons)
            return static_cast<long long>(a.Library->IconCount) - b.Library->IconCount;
        std::string x = a.Name, y = b.Name;
        auto lower = [](std::string& text) {
            std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        };
        lower(x);
        lower(y);
        return x.compare(y);
    };
    auto walk = [&](auto& self, TLibNode& folder) -> void {
        std::ranges::stable_sort(folder.Children, [&](const auto& a, const auto& b) {
            long long result = compare(*a, *b);
            return descending ? result > 0 : result < 0;
        });
        for (auto& child : folder.Children)
            if (child->IsFolder())
                self(self, *child);
    };
    // Sorting starts inside each top-level node, so the top-level order itself is kept.
    for (auto& node : top_.Children)
        walk(walk, *node);
}
