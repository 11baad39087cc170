#pragma once
// Running the independent steps of a batch on the machine's cores.
#include <cstddef>
#include <functional>
#include <string>

// Runs job(0) to job(count - 1) on a pool of helper threads and the caller's own, and
// returns when all have ended. A job fails by throwing; the answer is the first job,
// in order, that failed (its text in error), or count when none did. No job after a
// failed one is started. Called from inside a job, or while another thread's batch
// runs, the jobs run one after the other on the caller's thread.
std::size_t RunInParallel(std::size_t count, const std::function<void(std::size_t)>& job, std::string& error);
