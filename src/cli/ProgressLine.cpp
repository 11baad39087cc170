/*
 * Draws the progress line. Nothing is drawn when standard error is not a terminal, nor during the
 * first second. After that, redraws within 100 ms of the last one are skipped unless done has
 * reached total.
 */
#include "cli/ProgressLine.h"

namespace {
// A job that finishes within this time never shows a line.
constexpr auto kQuietStart = std::chrono::seconds(1);
// Redrawing more often only costs the terminal's time.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
}

TProgressLine::TProgressLine(const TConsole& console, std::string label, TClock clock)
    : err_(console.ErrIsTerminal ? &console.Err : nullptr), label_(std::move(label)), clock_(std::move(clock)),
      start_(clock_())
{
}

void TProgressLine::Show(std::size_t done, std::size_t total)
{
    if (!err_)
        return;
    const auto now = clock_();
    bool final = total > 0 && done >= total;
    if (now - start_ < kQuietStart || (shownLength_ > 0 && now - lastDrawn_ < kRedrawEvery && !final))
        return;
    std::string line = label_ + " " + std::to_string(done);
    // For example, done 3 and total 8 give "LABEL 3/8 (37%)", because the integer division rounds
    // down.
    if (total > 0)
        line += "/" + std::to_string(total) + " (" + std::to_string(done * 100 / total) + "%)";
    // Spaces cover the rest of a longer line drawn before.
    std::size_t length = line.size();
    if (length < shownLength_)
        line.append(shownLength_ - length, ' ');
    *err_ << '\r' << line << std::flush;
    // The longest length drawn is kept, so Erase blanks every column ever written; Erase resets it
    // to 0, which makes the next Show draw at once.
    shownLength_ = std::max(shownLength_, length);
    lastDrawn_ = now;
}

void TProgressLine::Erase()
{
    if (!err_ || shownLength_ == 0)
        return;
    *err_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
    shownLength_ = 0;
}
