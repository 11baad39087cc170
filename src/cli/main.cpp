// vxicon: the command-line tool over the icon core.
#include "cli/Commands.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    return RunVxicon({argv + 1, argv + argc}, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
