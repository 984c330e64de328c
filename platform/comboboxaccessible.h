#pragma once

class QComboBox;

// Has screen readers call an editable combo box by its accessible name, with its text as the
// value. Qt 6.4 names a combo box on Linux by its current text and drops the name it was given, so
// Orca would read a scale box as "100% edytowalna lista rozwijana", never saying what it is for.
void NameEditableComboBox(QComboBox *box);
