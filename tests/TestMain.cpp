// The core tests: everything they write stays in a temporary home.
#include "TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseTemporaryHome();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
