/*
 * Builds inputs for publish library tests: a package whose payload comes from the system's
 * compress tool instead of the package writer, and three small ICL libraries written with TQVIcl.
 */
#include "library/PublishFixture.h"

#include "icon/QVIconList.h"
#include "library/QVIcl.h"

bool MakePackageWithCompress(const std::filesystem::path& file, const std::string& title,
                             const std::vector<TPackageEntry>& entries)
{
    // Without compress the package cannot be built, and false tells the caller to skip.
    if (!HasProgram("compress"))
        return false;
    TPublishIconLibrary package;
    package.Title = title;
    package.Collector = "Test collector";
    package.Description = "Three libraries packed by compress";
    TBytes content;
    for (const auto& entry : entries) {
        package.Add(entry.Item, entry.Content);
        content.insert(content.end(), entry.Content.begin(), entry.Content.end());
    }
    // Our writer's header, then the payload of compress instead of ours.
    TBytes bytes = package.Build();
    // The built package is cut to the header length ReadHeaderFrom reports, and the compress
    // output of all contents, joined in entry order, is appended in place of the writer's payload.
    bytes.resize(TPublishIconLibrary().ReadHeaderFrom(bytes));
    WriteFileBytes(file.string() + ".payload", content);
    // The raw and compressed payloads are written next to the target file and removed once read.
    ShellOutput("compress -c '" + file.string() + ".payload' > '" + file.string() + ".Z'");
    TBytes payload = ReadFileBytes(file.string() + ".Z");
    std::filesystem::remove(file.string() + ".payload");
    std::filesystem::remove(file.string() + ".Z");
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    WriteFileBytes(file, bytes);
    return true;
}

std::vector<std::filesystem::path> MakeThreeLibraries(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // The seed runs on across all three libraries, so no two icons share pixels.
    int seed = 0;
    for (auto [name, count] : {std::pair{"Zebras", 2}, {"Ants", 3}, {"Moths", 1}}) {
        TQVIconList list;
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(32, 32, 8, seed++));
            icon->SetName(std::string(name) + " " + std::to_string(i));
            list.Add(std::move(icon));
        }
        files.push_back(folder / (std::string(name) + ".icl"));
        TQVIcl().SaveToFile(files.back(), list);
    }
    return files;
}
