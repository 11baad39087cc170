#pragma once
// Runs another program with an argument list, never through a shell, so no argument
// is ever taken apart or expanded.
#include <functional>
#include <string>
#include <vector>

// Runs arguments[0], found on PATH, with the rest as its arguments and waits for it to
// end. Answers its exit code, or -1 when it could not be started or was killed.
// stopRequested, when given, is asked while waiting: when it answers true the wait ends
// with -1 and the program goes on by itself.
int RunProgram(const std::vector<std::string>& arguments, const std::function<bool()>& stopRequested = {});
