/*
 * Turns a caught exception into text for the user: the program's own message, the out-of-memory
 * text, or what(). A full stop is then added for display.
 */
#include "exception.h"

#include <new>

QString ExceptionDisplayText(QString message)
{
    // A message ending in 'k' gains a full stop, while one ending in '.', '!' or ')', which are at
    // or below '.', stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    return message;
}

QString ExceptionMessage(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->Message();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return OutOfMemoryText();
    return QString::fromUtf8(error.what());
}

QString OutOfMemoryText()
{
    return QStringLiteral("Za mało pamięci, aby dokończyć tę czynność.");
}
