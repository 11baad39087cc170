#pragma once
// Runs vxicon as the shell would, with its output caught.
#include "cli/Commands.h"

#include <sstream>
#include <string>
#include <vector>

struct TVxiconResult {
    int Status = 0;
    std::string Out, Err;
};

inline TVxiconResult Vxicon(const std::vector<std::string>& arguments)
{
    std::ostringstream out, err;
    TVxiconResult result;
    result.Status = RunVxicon(arguments, {out, err});
    result.Out = out.str();
    result.Err = err.str();
    return result;
}
