/*
 * Tries the languages in order until one has a program translation, installs it with the
 * toolkit's, and points the Qt-free texts at the same lookup. The installed translators are
 * children of the application under one shared object name, which is how removal finds them again.
 */
#include "app/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <string>

#include "platform/texts.h"

namespace {

constexpr const char* kInstalledName = "orvaleTranslation";

std::string QtTranslated(const char* context, const char* english) {
  return QCoreApplication::translate(context, english).toStdString();
}

// Loads "name_<language>.qm" from `directory` (de_DE falls back to de).
bool Install(const QString& name, const QString& language, const QString& directory) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  translator->setObjectName(QString::fromLatin1(kInstalledName));
  if (translator->load(name + QLatin1Char('_') + language, directory) &&
      QCoreApplication::installTranslator(translator))
    return true;
  // A failed translator would otherwise stay a child of the application.
  delete translator;
  return false;
}

}  // namespace

QString InstallTranslations(const QStringList& languages) {
  SetTranslator(&QtTranslated);
  for (QString language : languages) {
    // File names use underscores: "de-DE" becomes "de_DE", and the result is "de".
    language.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (language == QLatin1String("C") || language == QLatin1String("POSIX") ||
        language.startsWith(QLatin1String("en")))
      return {};
    if (!Install(QStringLiteral("orvale"), language, QStringLiteral(":/i18n"))) continue;
    // The result is ignored: without the toolkit's file the program's own translation still
    // stands.
    Install(QStringLiteral("qtbase"), language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return language.section(QLatin1Char('_'), 0, 0);
  }
  return {};
}

void RemoveTranslations() {
  for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>(
           QString::fromLatin1(kInstalledName), Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  SetTranslator(nullptr);
}
