#pragma once

class QString;
class QWidget;

// Has screen readers speak text at once, wherever the focus is, with nothing shown on the screen
// and the focus left where it is: the result of a conversion that the user asked for with a key
// or a button.
void AnnounceToScreenReader(QWidget *widget, const QString &text);
