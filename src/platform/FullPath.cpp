/*
 * Makes a path absolute and lexically normal; a blank path, or one that absolute() rejects, comes
 * back unchanged.
 */
#include "platform/FullPath.h"

#include "common/Text.h"

#include <system_error>

std::filesystem::path FullPath(const std::filesystem::path& path)
{
    if (IsBlank(path.native()))
        return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}
