#include "platform/RunProgram.h"

#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

int RunProgram(const std::vector<std::string>& arguments, const std::function<bool()>& stopRequested)
{
    if (arguments.empty())
        return -1;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(child, &status, stopRequested ? WNOHANG : 0);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (stopRequested) {
            if (stopRequested())
                return -1;
            // A waiting mail program may stay open for minutes; a short nap keeps
            // the stop request answered promptly without a busy loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
