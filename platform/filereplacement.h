#pragma once

#include "exception.h"

#include <QString>

#include <functional>

// A file that could not be written; the message names it and says why, in Polish.
class EFileWrite : public Exception
{
public:
    using Exception::Exception;
};

// Writes a file so that a failure never leaves half of it under the requested name: the content
// goes to a temporary file beside the target, which takes the target's place only once it is
// complete. A target that is not a regular file (a device such as /dev/full, a pipe) cannot be
// replaced; it is written from a temporary file elsewhere, and every write is checked.
class TFileReplacement
{
public:
    // Raises EFileWrite when the target is a folder, a read-only file, or in a folder that does not
    // exist or cannot be written.
    explicit TFileReplacement(const QString &target);
    // Removes the temporary file unless the content was committed.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement &) = delete;
    TFileReplacement &operator=(const TFileReplacement &) = delete;

    // Where the writer puts the content (it creates or truncates the file).
    const QString &TemporaryPath() const { return FTemporary; }
    const QString &Target() const { return FTarget; }

    // Puts the written content in place once complete says it is whole; raises EFileWrite otherwise
    // (a full disk cuts a file short) and when the move or the copy fails. The target is then untouched
    // (a device may have taken part of the content).
    void Commit(const std::function<bool(const QString &path)> &complete);

private:
    [[noreturn]] void Fail(const QString &reason) const;

    QString FTarget;    // as the user named it, for messages
    QString FPath;      // the file written: absolute, links followed
    QString FTemporary;
    bool FDirect = false;
    bool FCommitted = false;
};

// True when path holds a whole PDF file: its trailer is there and points at its cross-reference table.
bool PdfFileIsComplete(const QString &path);
