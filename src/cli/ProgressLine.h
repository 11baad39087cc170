#pragma once
// A progress line on standard error for a job that runs longer than a second:
// "LABEL DONE/TOTAL", redrawn in place and erased at the end. It shows only when the
// stream is a terminal, so pipes and logs get no control characters.
#include "cli/Commands.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

class TProgressLine {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    TProgressLine(const TConsole& console, std::string label, TClock clock = std::chrono::steady_clock::now);
    ~TProgressLine() { Erase(); }
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    // A total of 0 is not known yet (a walk): the line shows done alone.
    void Show(std::size_t done, std::size_t total);
    // Takes the line away, so that other output starts on a clean line; the next
    // Show draws it again.
    void Erase();

private:
    std::ostream* err_; // null when not a terminal
    std::string label_;
    TClock clock_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
    std::size_t shownLength_ = 0;
};
