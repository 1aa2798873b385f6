// The translations built into the program: chosen by the language list,
// English kept where English comes first, and the two files written byte
// for byte the same in every language.
#include "app/qt/translations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QScopeGuard>
#include <string>

#include "mainwindow_fixture.h"
#include "platform/texts.h"
#include "timekeeping/clockcheck.h"
#include "timekeeping/compare.h"

namespace {

QString MenuCaption(const char* english) { return QCoreApplication::translate("MainMenu", english); }

TEST(Translations, TheFirstLanguageWithATranslationWinsAndEnglishEndsTheSearch) {
  const struct {
    QStringList languages;
    const char* installed;
    const char* get_time;
  } cases[] = {
      {{QStringLiteral("de-DE")}, "de", "Zeit &abfragen"},
      {{QStringLiteral("fr_FR"), QStringLiteral("de")}, "fr", "&Obtenir l’heure"},
      // No Orvale in Welsh: the next language of the list.
      {{QStringLiteral("cy-GB"), QStringLiteral("de-AT")}, "de", "Zeit &abfragen"},
      {{QStringLiteral("en-US"), QStringLiteral("de-DE")}, "", "&Get time"},
      {{QStringLiteral("C")}, "", "&Get time"},
      {{}, "", "&Get time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.languages.join(QLatin1Char(':')).toStdString());
    const auto remove = qScopeGuard([] { RemoveTranslations(); });
    EXPECT_EQ(InstallTranslations(c.languages), QString::fromLatin1(c.installed));
    EXPECT_EQ(MenuCaption("&Get time"), QString::fromUtf8(c.get_time));
  }
  EXPECT_EQ(MenuCaption("&Get time"), QStringLiteral("&Get time"));
}

TEST(Translations, TheQtFreeTextsAndTheToolkitsButtonsFollow) {
  const auto remove = qScopeGuard([] { RemoveTranslations(); });
  ASSERT_EQ(InstallTranslations({QStringLiteral("de_DE")}), QStringLiteral("de"));
  TSelection none;
  EXPECT_EQ(VerdictText(none), "Kein Server hat geantwortet");
  EXPECT_EQ(AgoText(5LL * 60'000), "vor 5 Minuten");
  // A background check: shown translated, kept in the history in English.
  const TCheckResult check = CheckResultOf({}, true);
  EXPECT_EQ(check.ShownServer, "0 von 0 Servern");
  EXPECT_EQ(check.Record.Server, "0 of 0 servers");
  EXPECT_EQ(check.Record.Outcome, "no server answered");
  // The toolkit's own, where the system has them.
  const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  if (cancel == QStringLiteral("Cancel")) GTEST_SKIP() << "no toolkit translations installed";
  EXPECT_EQ(cancel, QStringLiteral("Abbrechen"));
}

// The same start, use and close in each language: the files must not tell
// which language ran.
TEST_F(MainWindowTest, SettingsAndServerListAreTheSameInEveryLanguage) {
  const std::string servers = "[ A ]- a.example\r\n[ This computer ]- 127.0.0.1\r\n";
  const std::string stored =
      "[Form]\nLeft=300\nTop=210\n[Clock]\nChecked=0\n[Timer]\nOn=1\n[Sound]\nPC=1\nW=0\n[Host]\nS=1\nG=0\n"
      "[Edit2]\nText=00.00.0000\n[Edit3]\nText=07:30:00\n[Edit1]\nText=1\n"
      "[Location]\nName=Lab\nLongitude=-8\nLatitude=47\n";
  std::string english_settings, english_servers;
  for (const char* language : {"", "de_DE", "fr_FR"}) {
    SCOPED_TRACE(language);
    const auto remove = qScopeGuard([] { RemoveTranslations(); });
    if (*language) {
      ASSERT_FALSE(InstallTranslations({QString::fromLatin1(language)}).isEmpty());
    }
    WriteFile(paths.ServerListFile, servers);
    WriteFile(paths.SettingsFile, stored);
    Create();
    CreateClockWindow();
    form->Timer3->trigger();
    form->AddServerFromDialog(QStringLiteral("Lab"), QStringLiteral("ntp://127.0.0.1:1123"));
    program->FormCloseQuery(false);
    program.reset();
    const std::string settings = ReadFile(paths.SettingsFile), list = ReadFile(paths.ServerListFile);
    if (!*language) {
      english_settings = settings;
      english_servers = list;
      EXPECT_NE(list, servers) << "the list was changed, so it was written";
    } else {
      EXPECT_EQ(settings, english_settings);
      EXPECT_EQ(list, english_servers);
    }
  }
}

}  // namespace
