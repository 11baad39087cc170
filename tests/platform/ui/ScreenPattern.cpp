#include "platform/ui/ScreenPattern.h"

TScreenPattern::TScreenPattern()
{
    process_.start(VEXILON_SCREEN_PATTERN, {});
    while (!ready_ && process_.waitForReadyRead(10000))
        ready_ = process_.readAll().contains("ready");
}

TScreenPattern::~TScreenPattern()
{
    process_.kill();
    process_.waitForFinished();
}
