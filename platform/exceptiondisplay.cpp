#include "exceptiondisplay.h"

#include "exception.h"
#include "messageboxes.h"

#include <new>

void ShowException(const std::exception &error)
{
    const auto *own = dynamic_cast<const Exception *>(&error);
    // Running out of memory is told in the program's language, not as "std::bad_alloc".
    const QString message = own                                              ? own->Message()
                            : dynamic_cast<const std::bad_alloc *>(&error) ? OutOfMemoryText()
                                                                           : QString::fromUtf8(error.what());
    MsgBox(ExceptionDisplayText(message), Messageboxes::MsgBoxOk | Messageboxes::MsgBoxIconError);
}

void ShowUnknownException()
{
    MsgBox(QString(), Messageboxes::MsgBoxOk | Messageboxes::MsgBoxIconError);
}

QString OutOfMemoryText()
{
    return QStringLiteral("Za mało pamięci, aby dokończyć tę czynność.");
}
