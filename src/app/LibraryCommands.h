#pragma once
// The library commands of the main window as the core does them: opening, creating,
// saving and closing the current library, when it counts as modified, the recent list
// and the Prev/Next history, the elimination of duplicate icons and the favourites
// file. What needs the user (the save prompt, the file dialogs, messages) goes
// through TLibraryPrompts, which the window implements.
#include "convert/IconIO.h"
#include "views/SPIconList2.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TLibraryPrompts {
public:
    enum TAnswer { aYes, aNo, aCancel };
    struct TSaveChoice {
        std::filesystem::path FileName;
        bool AddToFolder = false;
        std::string FolderPath; // the library tree's notation: "" or "\Icons\Toolbars"
    };

    virtual ~TLibraryPrompts() = default;
    // A Yes, No, Cancel question.
    virtual TAnswer Ask(const std::string& question) = 0;
    // The Save Library dialog; none when it was cancelled.
    virtual std::optional<TSaveChoice> ChooseSaveName() = 0;
    // The Open dialog with the filter; none when it was cancelled.
    virtual std::optional<std::filesystem::path> ChooseOpenName(const std::string& filter) = 0;
    // An error in a message box.
    virtual void Show(const std::string& text) = 0;
    // A notice that is no error.
    virtual void Inform(const std::string& text) { Show(text); }
    // The wait while a library is read, after every prompt of the command is answered.
    virtual void SetBusy(bool) {}
    // The publish-library import (true when an import ran), the library pane's records
    // and the editor pane.
    virtual bool ImportPublishLibrary(const std::filesystem::path&) { return false; }
    virtual void RecordLibraryOpened(const std::filesystem::path&, int /*icons*/) {}
    virtual void AddLibraryToFolder(const std::filesystem::path&, const std::string& /*folderPath*/) {}
    virtual void ClearEditor() {}
    // The convert-image dialog over a picture: the picture comes back converted, with
    // the pixel whose colour becomes transparent, or the dialog hands over image files
    // to import instead. None when the user cancels.
    struct TConvertChoice {
        bool Transparent = false;
        int X = 0, Y = 0;
        std::vector<std::filesystem::path> Files;
    };
    virtual std::optional<TConvertChoice> ConvertImage(const std::string& /*name*/, TBitmap& /*bitmap*/)
    {
        return std::nullopt;
    }
    // Appends the icons of the files to the list, in order, skipping the files that
    // cannot be read, as the progress window does; here without a window. Answers the
    // icons appended.
    virtual int ExtractFromFiles(TQVIconList& list, const std::vector<std::filesystem::path>& files);
};

class TLibraryCommands {
public:
    static constexpr std::size_t kRecentCount = 4;

    TLibraryCommands(TIconIO& io, TLibraryPrompts& prompts);
    TLibraryCommands(const TLibraryCommands&) = delete;
    TLibraryCommands& operator=(const TLibraryCommands&) = delete;

    TQVIconList Library;
    TSPIconList2 Items;
    TQVIconList Favorites;
    TSPIconList2 FavoriteItems;

    // Empty for an untitled library: only ICL files keep their name.
    const std::filesystem::path& FileName() const { return fileName_; }
    const std::vector<std::filesystem::path>& Recent() const { return recent_; }
    const std::vector<std::filesystem::path>& History() const { return history_; }
    // Entries read from the settings at start, oldest first; blanks are skipped.
    void SetRecent(const std::vector<std::filesystem::path>& recent);

    bool IsLibraryModified() const;
    // A blank name asks with the Open dialog; a relative one is kept as its full path.
    // False only when reading failed.
    bool OpenLibrary(const std::filesystem::path& name);
    // True when saved or the user chose No; false on Cancel, a cancelled dialog or a failed write.
    bool SaveLibrary(bool ask);
    // Before another library replaces this one or the window closes: the save prompt
    // for a modified library (false when the user cancels or saving fails), and the
    // rewrite in ICL form of a library the ILB reader opened.
    bool LeaveLibrary();
    // New and Close: an empty, untitled library (after the save prompt).
    void CloseLibrary();
    void Save();
    void SaveAs();
    // The libraries Prev and Next open; none when the command is disabled.
    std::optional<std::filesystem::path> PrevTarget() const;
    std::optional<std::filesystem::path> NextTarget() const;
    // Removes duplicate icons from a list shown by the items and tells how many.
    void EliminateDuplicates(TQVIconList& list, TSPIconList2& items);

    // The favourites file, read at start and written at the end when it changed.
    void LoadFavorites(const std::filesystem::path& file);
    void SaveFavorites(const std::filesystem::path& file);

    std::string BuildLibraryOpenFilter() const;

private:
    void AddRecent(const std::filesystem::path& name);
    void AddHistory(const std::filesystem::path& name);
    void EmptyLibrary();
    // Reads the file into the emptied library; shows the error and answers false when it cannot.
    bool ReadLibrary(const std::filesystem::path& name, bool fromDialog);

    TIconIO& io_;
    TLibraryPrompts& prompts_;
    std::filesystem::path fileName_;
    std::vector<std::filesystem::path> recent_;
    std::vector<std::filesystem::path> history_;
    bool convertedFromIlb_ = false;
};
