#pragma once
#include <ostream>
#include <string>
#include <vector>

// Each command answers the process exit status: 0 done, 1 a file failed.
int RunInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);
