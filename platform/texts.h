// The Qt-free code makes its texts in English. A text that a window shows
// goes through Translated(), which the tray program points at its
// translations at start; the command line never does, so what it prints
// stays English for the scripts that read it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text in a table for the translation tools; the table's user
// passes it through Translated() with the same context.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// Returns `english` in the user's language (UTF-8), or `english` itself.
using TTranslator = std::string (*)(const char* context, const char* english);
// Returns the user's language's form of `other` for the count n, its %n
// kept; empty where the language has none.
using TNumerusTranslator = std::string (*)(const char* context, const char* other, const char* one, long long n);

// Set once at start, before any other thread runs; nullptr for English.
void SetTranslator(TTranslator translator, TNumerusTranslator numerus = nullptr);

// `english` through the translator set, unchanged without one.
std::string Translated(const char* context, const char* english);

// A text with a count in it, %n, in the form the count asks for: in
// English `one` for 1 (and -1) and `other` for every other count; in a
// translation the language's own forms of `other` (Qt's numerus forms, so
// Polish and Czech have their three). `other` is the text the translation
// files hold, `one` its comment there (the translation tools read this as
// QCoreApplication::translate(context, other, one, n)). %n becomes the
// count; %1 to %9 are left for WithArgs.
std::string TranslatedN(const char* context, const char* other, const char* one, long long n);

// `pattern` with %1 to %9 replaced by `args`, in one pass, so that an
// argument's own "%2" stays as it is; a number without an argument stays.
std::string WithArgs(std::string_view pattern, std::initializer_list<std::string_view> args);
