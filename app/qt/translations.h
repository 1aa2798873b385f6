// The program's texts in the user's language.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Installs the program's own translation (built in) and the toolkit's (for
// the standard buttons) for the first language of `languages` that has one
// (by default the locale's list: LANGUAGE, then LC_ALL, LC_MESSAGES, LANG);
// English, the source language, ends the search, so a list that prefers it
// keeps the texts as they are. Also points the Qt-free code's Translated()
// at them. Call after the application object is made and before any
// window. Returns the language installed ("de"), empty for English.
QString InstallTranslations(const QStringList& languages = QLocale::system().uiLanguages());

// Back to English: removes what InstallTranslations installed.
void RemoveTranslations();
