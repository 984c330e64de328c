#pragma once

#include <QString>

// A piece of the user's input as a message quotes it: at most 40 characters, then "…", so that a
// pasted page of text cannot flood an error box or a terminal.
QString InputExcerpt(const QString &text);
// The same for a file path, whose end (the file's own name) matters most: "…" and its last 40 characters.
QString PathExcerpt(const QString &path);
