#pragma once

#include <QString>

// Qt's own texts (its dialogs, the edit fields' menus, the standard buttons) in Polish, as the
// program's own texts are, whatever the user's locale: Qt's Polish catalogue (qtbase_pl.qm, Debian
// package qt6-translations-l10n) from folder, Qt's translations folder unless told. Needs the
// application object; the catalogue stays installed until it ends. Returns false, saying nothing,
// when the catalogue is missing or unreadable: Qt then speaks English, as without it.
bool InstallQtTranslation(const QString &folder = QString());
