#pragma once

#include "exception.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;

// A file that could not be written; the message names it and says why, in Polish.
class EFileWrite : public Exception
{
public:
    using Exception::Exception;
};

// Writes a file as `mv` puts one in place, so that a failure never leaves half of it under the
// requested name: the content goes to a new file in the target's folder, which takes the target's
// place only once it is complete. The folder is opened once; the new file is created exclusively
// and reached only through its descriptor; nothing is opened, changed or resolved by name.
// A link at the target is replaced like a file (the file it names is never touched).
class TFileReplacement
{
public:
    // Raises EFileWrite, before anything is written, when the target cannot be replaced: a folder,
    // a pipe, a device or a socket; a read-only file; a link or a file of another user in a folder
    // where every user may create files (sticky bit), which the system's own rule for such
    // folders forbids following; a folder that does not exist or cannot be written.
    explicit TFileReplacement(const QString &target);
    // Removes the new file unless the content was committed.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement &) = delete;
    TFileReplacement &operator=(const TFileReplacement &) = delete;

    // Where the writer puts the content: the new file, open for reading and writing.
    QIODevice &Content();
    const QString &Target() const { return FTarget; }

    // Puts the content in place once complete says it is whole; raises EFileWrite otherwise (a full
    // disk cuts a file short) and when the target cannot be replaced now. The target is then
    // untouched. A replaced file's mode is kept, without the set-user-ID and set-group-ID bits; a
    // new file gets the mode the user's umask allows.
    void Commit(const std::function<bool(QIODevice &content)> &complete);

private:
    class TPrivate;
    QString FTarget; // as the user named it, for messages
    std::unique_ptr<TPrivate> d;
};

// True when file holds a whole PDF file: its trailer is there and points at its cross-reference table.
bool PdfFileIsComplete(QIODevice &file);
