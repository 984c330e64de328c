#pragma once

// Markup that once made the renderer take time growing with the square of its size; the tests,
// the benchmark and the fuzzer's seeds are made from these.

#include <QByteArray>

namespace hostile {

// One style class defined over and over, then as many paragraphs of that class: half of the
// bytes each, size bytes in all (give or take one definition).
inline QByteArray RepeatedClassDocument(qsizetype size)
{
    const QByteArray head = "<document><head><title>Klasy</title><style>\r\n";
    const QByteArray middle = "</style></head><body>\r\n";
    const QByteArray tail = "</body></document>\r\n";
    const QByteArray definition = "<class name=\"c\" fontsize=\"12\"/>\r\n";
    const QByteArray paragraph = "<p class=\"c\">a</p>\r\n";
    const qsizetype count = qMax<qsizetype>(
        1, (size - head.size() - middle.size() - tail.size()) / (definition.size() + paragraph.size()));
    QByteArray markup;
    markup.reserve(size + definition.size());
    markup += head;
    for (qsizetype i = 0; i < count; ++i)
        markup += definition;
    markup += middle;
    for (qsizetype i = 0; i < count; ++i)
        markup += paragraph;
    return markup + tail;
}

// One paragraph holding a single word with no place to break it, size bytes in all.
inline QByteArray LongWordDocument(qsizetype size)
{
    const QByteArray head = "<document><body><p>";
    const QByteArray tail = "</p></body></document>\r\n";
    QByteArray markup = head;
    markup.reserve(size);
    const qsizetype letters = qMax<qsizetype>(1, size - head.size() - tail.size());
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz";
    for (qsizetype i = 0; i < letters; ++i)
        markup += alphabet[i % 26];
    return markup + tail;
}

} // namespace hostile
