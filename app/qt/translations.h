// The program's texts in the user's language.
#pragma once

// Installs the program's own translation (built in) and the toolkit's (for
// the standard buttons) for the first language of the locale's list
// (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) that has one; English, the
// source language, or a language without a translation leaves the texts
// as they are. Also points the Qt-free code's Translated() at them. Call
// once, after the application object is made and before any window.
void InstallTranslations();
