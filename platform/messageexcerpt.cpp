/*
 * Shortens quoted text to 40 UTF-16 units plus an ellipsis, keeping the start of input or the end
 * of a path, without splitting a surrogate pair.
 */
#include "messageexcerpt.h"

namespace {
constexpr qsizetype ExcerptLength = 40;
}

QString InputExcerpt(const QString &text)
{
    if (text.size() <= ExcerptLength)
        return text;
    // A surrogate pair is not cut in half.
    qsizetype length = ExcerptLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(u'\u2026');
}

QString PathExcerpt(const QString &path)
{
    if (path.size() <= ExcerptLength)
        return path;
    qsizetype start = path.size() - ExcerptLength;
    // A cut starting on a low surrogate skips it, leaving 39 units.
    if (path.at(start).isLowSurrogate())
        ++start;
    return QChar(u'\u2026') + path.mid(start);
}
