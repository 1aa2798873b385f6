#include "app/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/texts.h"

namespace {

constexpr const char* kInstalledName = "orvaleTranslation";

// The program's own translation, asked directly for the forms of a count:
// it says when it has none, where the application's translate() would
// hand back the English text with the count of the English plural.
QPointer<QTranslator> g_program;

std::string QtTranslated(const char* context, const char* english) {
  return QCoreApplication::translate(context, english).toStdString();
}

std::string QtTranslatedN(const char* context, const char* other, const char* one, long long n) {
  if (!g_program) return {};
  return g_program->translate(context, other, one, static_cast<int>(std::min<long long>(n, INT32_MAX))).toStdString();
}

// Loads "name_<language>.qm" from `directory` (de_DE falls back to de).
QTranslator* Install(const QString& name, const QString& language, const QString& directory) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  translator->setObjectName(QString::fromLatin1(kInstalledName));
  if (translator->load(name + QLatin1Char('_') + language, directory) &&
      QCoreApplication::installTranslator(translator))
    return translator;
  delete translator;
  return nullptr;
}

}  // namespace

QString InstallTranslations(const QStringList& languages) {
  SetTranslator(&QtTranslated, &QtTranslatedN);
  for (QString language : languages) {
    language.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (language == QLatin1String("C") || language == QLatin1String("POSIX") ||
        language.startsWith(QLatin1String("en")))
      return {};
    g_program = Install(QStringLiteral("orvale"), language, QStringLiteral(":/i18n"));
    if (!g_program) continue;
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
