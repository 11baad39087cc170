#include "platform/ProgramHome.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestRun, UsesNoneOfTheUsersFolders)
{
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (const char* name : {"VEXILON_HOME", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        ASSERT_TRUE(value && *value) << name;
        std::filesystem::path relative = std::filesystem::path(value).lexically_relative(temp);
        EXPECT_FALSE(relative.empty() || *relative.begin() == ".." || *relative.begin() == ".") << name << "=" << value;
        EXPECT_TRUE(std::filesystem::is_directory(value)) << name;
    }
}
