#pragma once

#include <QLibrary>
#include <QString>

// Whether a window can be opened. Qt ends the process (abort) when none of the platforms it would
// try starts, so the window program asks this first: each platform that Qt would try, in its order,
// must have its plugin and, for X or Wayland, a display that answers. The X connection made to find
// out stays open until the check is destroyed: an X server resets when its last client leaves and
// refuses the next one for that time, which would be Qt's own connection.
class TWindowSystemCheck
{
public:
    TWindowSystemCheck();
    ~TWindowSystemCheck();
    TWindowSystemCheck(const TWindowSystemCheck &) = delete;
    TWindowSystemCheck &operator=(const TWindowSystemCheck &) = delete;

    // Why no window can be opened, as one Polish line for standard error; empty when one can.
    QString Problem() const { return FProblem; }

private:
    bool PlatformStarts(const QString &name);
    bool XDisplayAnswers();

    QString FProblem;
    QLibrary FXcb;
    void *FConnection = nullptr;
};
