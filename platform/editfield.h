#pragma once

class QLineEdit;
class QString;

// A single-line edit as the desktop's own: it selects its whole text when it gets the focus other
// than by a mouse click (the keyboard, window activation, the program), and a text that the
// program writes into it is shown from its first character.
namespace EditField {

// Makes edit select its whole text on every such focus; a mouse click only places the cursor.
// Once per edit: the helper lives as the edit's child.
void SelectWholeTextOnFocus(QLineEdit *edit);

// The program moves the focus to edit: its whole text is selected even where the focus was there
// already or the window is not active, so that no focus event comes to select it.
void TakeFocus(QLineEdit *edit);

// Writes text into edit and shows its start, as a number too wide for the field needs; an
// unchanged text keeps the cursor and selection where they are.
void ShowText(QLineEdit *edit, const QString &text);

} // namespace EditField
