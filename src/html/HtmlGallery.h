#pragma once
// THtmlGallery: a browsable gallery of a grid's icons in one folder: a picture file per
// icon ("Icon" and the icon's position in the grid) and pages ("<library>_N.htm") that
// show the pictures in a table of columns x rows, with page navigation. The pages link
// their pictures and each other by file name only, so the folder can be moved or put
// on a web server as it is.
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TSPIconList2;

enum THtmlRange { hrAll = 0, hrSelected = 1, hrUnselected = 2 };

struct THtmlGalleryOptions {
    THtmlRange Range = hrAll;
    std::filesystem::path Folder;
    int Width = 32, Height = 32; // picks each icon's page; the picture keeps that page's size
    int Columns = 8, Rows = 8;
    std::filesystem::path LibraryFile; // names the pages; none: "Untitled"
    std::string Title;
    std::string Extension = "png"; // a picture format that can be written
};

struct THtmlGalleryStatus {
    std::string Text;
    int Done = 0, Total = 0; // steps: one per picture and one per page
};

class THtmlGallery {
public:
    using TReport = std::function<void(const THtmlGalleryStatus&)>;

    // The items are read while the gallery runs and must not change meanwhile.
    THtmlGallery(const TSPIconList2& items, THtmlGalleryOptions options);

    // Writes the gallery, making the folder when needed. report is called after each
    // step, from any thread but one call at a time, and at the end with "Finished" or
    // the failure's text. On failure or stop every file written is deleted again and
    // the answer is false, with LastError (empty after a stop).
    bool Run(const TReport& report = {});
    // Stops the run after the steps under way; callable from any thread.
    void RequestStop() { stop_ = true; }

    std::string LastError;
    // The files of a finished gallery, pictures in grid order; PageFiles().front() is
    // the page to open.
    const std::vector<std::filesystem::path>& ImageFiles() const { return images_; }
    const std::vector<std::filesystem::path>& PageFiles() const { return pages_; }

private:
    void Report(const std::string& text, bool finished = false);
    void CheckStop() const;
    void NameFiles(const std::vector<int>& range, int pageCount);
    void WriteImages(const std::vector<int>& range);
    void WritePages(const std::vector<std::string>& captions);
    void DeleteWritten();

    const TSPIconList2& items_;
    THtmlGalleryOptions options_;
    TReport report_;
    std::atomic<bool> stop_{false};
    std::mutex reportLock_;
    THtmlGalleryStatus status_;
    std::vector<std::filesystem::path> images_, pages_;
    std::vector<std::filesystem::path> written_;
};
