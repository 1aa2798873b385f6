#include "app/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <string>

#include "platform/texts.h"

namespace {

std::string QtTranslated(const char* context, const char* english) {
  return QCoreApplication::translate(context, english).toStdString();
}

// Loads "name_<language>" from `directory` (de_DE falls back to de).
bool Install(const QString& name, const QString& language, const QString& directory) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(name + QLatin1Char('_') + language, directory) &&
      QCoreApplication::installTranslator(translator))
    return true;
  delete translator;
  return false;
}

}  // namespace

void InstallTranslations() {
  SetTranslator(&QtTranslated);
  for (QString language : QLocale::system().uiLanguages()) {
    language.replace(QLatin1Char('-'), QLatin1Char('_'));
    // The texts are English already: a list that prefers English keeps it,
    // whatever comes after.
    if (language == QLatin1String("C") || language.startsWith(QLatin1String("en"))) return;
    if (!Install(QStringLiteral("orvale"), language, QStringLiteral(":/i18n"))) continue;
    Install(QStringLiteral("qtbase"), language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return;
  }
}
