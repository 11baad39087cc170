/*
 * Checks RunInParallel(count, job, error): every index runs exactly once and the result is count
 * when all jobs succeed. On failure the result is the lowest failing index, and error holds that
 * job's message. A nested call made inside a job must also finish.
 */
#include "common/Error.h"
#include "common/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

TEST(Parallel, EveryJobRunsOnceAndTheFirstFailureInOrderIsReported)
{
    // Atomics, because jobs run on several threads at once.
    std::vector<std::atomic<int>> runs(1000);
    std::string error;
    EXPECT_EQ(RunInParallel(runs.size(), [&](std::size_t i) { ++runs[i]; }, error), runs.size());
    for (const auto& run : runs)
        EXPECT_EQ(run, 1);
    EXPECT_EQ(error, "");

    // Jobs 300 and 700 fail; everything before 300 ran, and 300 is the answer.
    for (auto& run : runs)
        run = 0;
    std::size_t failed = RunInParallel(runs.size(), [&](std::size_t i) {
        ++runs[i];
        if (i == 300 || i == 700)
            Fail("job " + std::to_string(i));
    }, error);
    // Job 700 may fail first in time, but 300 is the lower index and is reported; jobs after 300
    // may or may not have run, so only the earlier ones are checked.
    EXPECT_EQ(failed, 300u);
    EXPECT_EQ(error, "job 300");
    for (std::size_t i = 0; i < 300; ++i)
        EXPECT_EQ(runs[i], 1) << i;
}

TEST(Parallel, ABatchInsideAJobRunsWithoutWaitingForTheHelpers)
{
    std::atomic<int> inner{0};
    std::string error;
    // 8 outer jobs each start 5 inner ones, giving 40 increments; the nested batch must finish
    // even while every helper is busy with an outer job.
    std::size_t done = RunInParallel(8, [&](std::size_t) {
        std::string innerError;
        RunInParallel(5, [&](std::size_t) { ++inner; }, innerError);
    }, error);
    EXPECT_EQ(done, 8u);
    EXPECT_EQ(inner, 40);
}
