#pragma once

#include <QString>

// Whether a window can be opened. Qt ends the process (abort) when none of the platforms it tries
// starts, after a screenful of English. Where no display is named at all, the check says so before
// Qt starts. Otherwise, while it lives (around the making of the application object), it listens for
// Qt's message that no platform plugin could be initialized and ends the process with one Polish
// line and exit status 1 instead. What Qt says meanwhile is held back and passed on when the check
// ends, so that a failed start shows only that one line.
class TWindowSystemCheck
{
public:
    TWindowSystemCheck();
    ~TWindowSystemCheck();
    TWindowSystemCheck(const TWindowSystemCheck &) = delete;
    TWindowSystemCheck &operator=(const TWindowSystemCheck &) = delete;

    // Why no window can be opened, as one Polish line for standard error; empty when one may be.
    QString Problem() const { return FProblem; }

private:
    QString FProblem;
};
