/*
 * Helpers shared by the image coders: a message for each result code, whole-file reading with a
 * size cap, a wrapper that reads and then decodes, and atomic saving.
 */
#include "convert/ImageCoders.h"

#include "common/Error.h"
#include "platform/MappedFile.h"
#include "platform/SafeSave.h"

const char* ResultCodeMessage(int code)
{
    switch (code) {
    case rcCanceled: return "Canceled by user.";
    case rcBadImage: return "The file is bad image.";
    case rcNotImage: return "The file is not image file.";
    case rcNoResource: return "Out of system resource.";
    case rcReadWriteFailed: return "File read/write failed.";
    case rcOsFailed: return "OS failed.";
    case rcNotSupportCommand: return "Not support this command.";
    case rcNotSupportType: return "Not support this file type.";
    default: return "Unknown error.";
    }
}

std::vector<std::uint8_t> ReadCoderFile(const std::filesystem::path& file)
{
    TMappedFile mapped(file);
    // 256 << 20 is 268,435,456 bytes (256 MiB); a larger file throws instead of being copied.
    if (mapped.Bytes().size() > (std::size_t(256) << 20))
        Fail("The file is too large.");
    // The returned vector is a copy, and it outlives mapped, which goes out of scope on return.
    return {mapped.Bytes().begin(), mapped.Bytes().end()};
}

int ReadThrough(int (*decode)(std::span<const std::uint8_t>, std::vector<TLoadedPicture>&),
                const std::filesystem::path& file, std::vector<TLoadedPicture>& pictures)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ReadCoderFile(file);
    } catch (const EVexilonError&) {
        return rcReadWriteFailed;
    }
    return decode(bytes, pictures);
}

int SaveCoderFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    try {
        SaveFileAtomically(file, bytes);
        return rcOk;
    } catch (const EVexilonError&) {
        return rcReadWriteFailed;
    }
}
