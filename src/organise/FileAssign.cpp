/*
 * Writes and reads one file type's registration as three files under the XDG folders: a
 * shared-mime-info package, a desktop entry, and the default in mimeapps.list. The package and the
 * entry are named after a slug of the type identifier. Write builds each file's text and saves it
 * through WriteIfChanged, then runs update-mime-database only when the package changed. Read goes
 * the other way: it finds the package whose glob names the extension, follows mimeapps.list to the
 * entry, and turns its %f commands back into "%1". Both run inside CatchAtEdge, so a Fail ends up
 * in ErrorText and the call answers false.
 */
#include "organise/FileAssign.h"

#include "common/Error.h"
#include "common/Text.h"
#include "platform/RunProgram.h"
#include "platform/SafeSave.h"
#include "platform/XdgDesktop.h"
#include "platform/XdgFolders.h"

#include <cctype>
#include <cstring>

namespace {
std::string Slug(const std::string& text)
{
    std::string slug;
    // Every byte that is not a letter or digit becomes '-', and the rest are lower-cased, so "Icon
    // Library" becomes "icon-library".
    for (unsigned char c : text)
        slug += std::isalnum(c) ? char(std::tolower(c)) : '-';
    return slug;
}

// Writes the text unless the file already holds it; throws when it cannot.
void WriteIfChanged(const std::filesystem::path& file, const std::string& text)
{
    std::error_code error;
    // Comparing first leaves an unchanged file alone and skips the save.
    if (std::filesystem::exists(file, error) && ReadTextFile(file) == text)
        return;
    // An error while creating the folders is ignored here; if the folder is still missing, the
    // save fails and that failure is reported.
    std::filesystem::create_directories(file.parent_path(), error);
    try {
        // Any save failure is replaced by the single text "Create key failed".
        SaveFileAtomically(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    } catch (const EVexilonError&) {
        Fail("Create key failed");
    }
}

std::string XmlUnescaped(std::string text)
{
    // &amp; comes last, so "&amp;lt;" becomes "&lt;" and not "<".
    const std::pair<const char*, char> entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    for (auto [entity, c] : entities)
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::strlen(entity), 1, c);
    return text;
}

// The text between the first open and close tag after from, or none.
std::string Between(const std::string& text, const std::string& open, const std::string& close, std::size_t from = 0)
{
    std::size_t start = text.find(open, from);
    if (start == std::string::npos)
        return {};
    start += open.size();
    std::size_t end = text.find(close, start);
    // For example, open "<a>" and close "</a>" on "x<a>hi</a>" give "hi"; a missing close tag
    // gives the empty string.
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

// A desktop entry's Exec uses %f where the command has %1.
std::string ToExec(std::string command)
{
    // The quoted form is replaced first, so "/bin/p" "%1" becomes "/bin/p" %f rather than a quoted
    // "%f".
    for (std::size_t at; (at = command.find("\"%1\"")) != std::string::npos;)
        command.replace(at, 4, "%f");
    for (std::size_t at; (at = command.find("%1")) != std::string::npos;)
        command.replace(at, 2, "%f");
    return command;
}

std::string FromExec(std::string exec)
{
    // Every %f goes back to a quoted "%1", so a command that held "%1" in quotes reads back
    // exactly as it was written.
    for (std::size_t at; (at = exec.find("%f")) != std::string::npos;)
        exec.replace(at, 2, "\"%1\"");
    return exec;
}

// Lets the desktop see a changed package; a missing tool is not an error.
void UpdateMimeDatabase() { RunProgram({"update-mime-database", (XdgDataHome() / "mime").string()}); }
}

TFileAssign::TFileAssign(const std::string& extension)
    : Extension(!extension.empty() && extension[0] == '.' ? extension : "." + extension)
{
}

std::string TFileAssign::MimeTypeOf(const std::string& typeIdentifier)
{
    // For example, "Icon Library" gives "application/x-icon-library".
    return "application/x-" + Slug(typeIdentifier);
}

bool TFileAssign::Write()
{
    return CatchAtEdge(ErrorText, [&] {
        std::string mime = MimeTypeOf(TypeIdentifier), slug = Slug(TypeIdentifier);
        // The glob is "*" plus the extension with its dot, so ".ilb" registers "*.ilb". The
        // description and the extension are XML-escaped.
        std::string package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                              "  <mime-type type=\"" + mime + "\">\n"
                              "    <comment>" + XmlEscaped(Description) + "</comment>\n"
                              "    <glob pattern=\"*" + XmlEscaped(Extension) + "\"/>\n"
                              "  </mime-type>\n"
                              "</mime-info>\n";
        std::filesystem::path packageFile = XdgDataHome() / "mime" / "packages" / ("vexilon-" + slug + ".xml");
        // This is checked before writing, because afterwards the file always matches; the answer
        // decides whether the MIME database is rebuilt at the end.
        bool packageChanged = ReadTextFile(packageFile) != package;
        WriteIfChanged(packageFile, package);
        // The entry keeps whatever else is in it, such as further actions.
        std::filesystem::path entryFile = XdgDataHome() / "applications" / ("vexilon-" + slug + ".desktop");
        TKeyFile entry = TKeyFile::Parse(ReadTextFile(entryFile));
        entry.Set("Desktop Entry", "Type", "Application");
        entry.Set("Desktop Entry", "Name", Description);
        entry.Set("Desktop Entry", "Exec", ToExec(OpenCommand));
        entry.Set("Desktop Entry", "Icon", DefaultIcon);
        // In a desktop entry, MimeType is a list ended by a semicolon, and NoDisplay keeps the
        // entry out of application menus.
        entry.Set("Desktop Entry", "MimeType", mime + ";");
        entry.Set("Desktop Entry", "NoDisplay", "true");
        // The identifier itself is kept because the slug in the MIME type cannot be turned back
        // into it; Read falls back to the MIME type when this key is missing.
        entry.Set("Desktop Entry", "X-Vexilon-Type", TypeIdentifier);
        WriteIfChanged(entryFile, entry.Text());
        std::filesystem::path listFile = XdgConfigHome() / "mimeapps.list";
        TKeyFile defaults = TKeyFile::Parse(ReadTextFile(listFile));
        // Only this type's default is set; the other groups and keys of mimeapps.list are kept as
        // they were parsed.
        defaults.Set("Default Applications", mime, entryFile.filename().string());
        WriteIfChanged(listFile, defaults.Text());
        if (packageChanged)
            UpdateMimeDatabase();
    });
}

bool TFileAssign::Read()
{
    // Commands is emptied first so that a failed read leaves no commands from an earlier one; the
    // other fields keep their old values until they are reached.
    Commands.clear();
    return CatchAtEdge(ErrorText, [&] {
        std::error_code error;
        std::string mime;
        // Packages are scanned in directory order, and the first whose text holds the extension's
        // glob wins. A missing packages folder leaves mime empty, and the read then fails.
        for (const auto& entry : std::filesystem::directory_iterator(XdgDataHome() / "mime" / "packages", error)) {
            std::string text = ReadTextFile(entry.path());
            std::size_t glob = text.find("<glob pattern=\"*" + XmlEscaped(Extension) + "\"");
            if (glob == std::string::npos)
                continue;
            // Searching backwards from the glob finds the mime-type element that encloses it,
            // which matters for a package that declares several types.
            std::size_t type = text.rfind("<mime-type type=\"", glob);
            if (type == std::string::npos)
                continue;
            mime = Between(text, "<mime-type type=\"", "\"", type);
            // The comment taken is the first one after that mime-type tag.
            Description = XmlUnescaped(Between(text, "<comment>", "</comment>", type));
            break;
        }
        if (mime.empty())
            Fail("Open key failed");
        // mimeapps.list names the desktop entry by its file name, which is then looked for under
        // applications in the data folder.
        std::string entryName = TKeyFile::Parse(ReadTextFile(XdgConfigHome() / "mimeapps.list")).Get("Default Applications", mime);
        if (entryName.empty())
            Fail("Open key failed");
        TKeyFile entry = TKeyFile::Parse(ReadTextFile(XdgDataHome() / "applications" / entryName));
        // An entry that has no groups counts as no registration.
        if (entry.Groups.empty())
            Fail("Open key failed");
        TypeIdentifier = entry.Get("Desktop Entry", "X-Vexilon-Type");
        if (TypeIdentifier.empty())
            TypeIdentifier = mime;
        DefaultIcon = entry.Get("Desktop Entry", "Icon");
        OpenCommand = FromExec(entry.Get("Desktop Entry", "Exec"));
        // Every "Desktop Action <verb>" group becomes a command, with the text after that prefix
        // as its verb.
        for (const auto& group : entry.Groups)
            if (group.Name.rfind("Desktop Action ", 0) == 0) {
                std::string verb = group.Name.substr(std::string("Desktop Action ").size());
                Commands.push_back({verb, entry.Get(group.Name, "Name"), FromExec(entry.Get(group.Name, "Exec"))});
            }
    });
}

void RegisterFileTypes(bool withIcl, const std::filesystem::path& program)
{
    // The program path is quoted and the file stands as "%1", which ToExec turns into %f in the
    // entry.
    std::string command = "\"" + program.string() + "\" \"%1\"";
    struct TType {
        const char* Extension;
        const char* Identifier;
        const char* Description;
        std::string Icon;
    };
    // Desktop entries name an icon of the theme; per-file icons ("%1") have no such form.
    std::vector<TType> types{{"ilb", "Vexilon.Library", "Vexilon Library", "vexilon-pro"},
                             {"spl", "Vexilon.PublishLibrary", "Vexilon Publish Library", "vexilon-pro"}};
    if (withIcl)
        types.push_back({"icl", "Icon Library", "Icon Library", "vexilon-pro"});
    // Each type gets a new TFileAssign, so one type's ErrorText does not carry over to the next;
    // the results are not collected.
    for (const TType& type : types) {
        TFileAssign assign(type.Extension);
        assign.TypeIdentifier = type.Identifier;
        assign.Description = type.Description;
        assign.DefaultIcon = type.Icon;
        assign.OpenCommand = command;
        assign.Write(); // each type on its own: one failing does not stop the next
    }
}
