#pragma once

#include <QByteArray>

// Looks at a module file before the dynamic loader maps it. The loader trusts the file: a module
// cut short by an interrupted copy is mapped past its end and the program dies of SIGBUS at its
// first touch, and a module that others can change runs their code. A file is loadable only when
// it is a regular file that the mode lets someone read and this process can open, neither it nor
// its folder can be written by every user (a folder with the sticky bit may be), and it is an
// ELF shared object for this machine whose header tables and loadable segments lie within it.
class TModuleFile
{
public:
    enum class TVerdict {
        Loadable,
        Missing,             // no file at the path, or a link that leads nowhere
        NotRegular,          // a folder, a device, a pipe...
        Unreadable,          // no read bit in its mode, or this process cannot open it
        WritableByOthers,    // mode o+w
        FolderWritableByOthers, // its folder, or the folder its links lead to, is o+w without sticky bit
        NotElf,
        OtherMachine,        // another class, byte order or architecture than this program
        NotSharedObject,     // an executable or an object file
        Damaged,             // truncated, or header tables and segments beyond the end of the file
    };

    // realFile, when given, receives the file the path leads to (links resolved): the file that
    // was looked at, and so the one to load.
    static TVerdict Check(const QByteArray &path, QByteArray *realFile = nullptr);
};
