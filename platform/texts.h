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

// Set once at start, before any other thread runs; nullptr for English.
void SetTranslator(TTranslator translator);

// `english` through the translator set, unchanged without one.
std::string Translated(const char* context, const char* english);

// `pattern` with %1 to %9 replaced by `args`, in one pass, so that an
// argument's own "%2" stays as it is; a number without an argument stays.
std::string WithArgs(std::string_view pattern, std::initializer_list<std::string_view> args);
