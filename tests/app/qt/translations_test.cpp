// The translations built into the program: chosen by the language list,
// English kept where English comes first, and the two files written byte
// for byte the same in every language.
#include "app/qt/translations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <string>

#include "fixtures/scoped_format_settings.h"
#include "fixtures/sntp_server.h"
#include "mainwindow_fixture.h"
#include "moonui/lunar_calendar.h"
#include "moonui/phase_tooltip.h"
#include "platform/qt/localedates.h"
#include "platform/texts.h"
#include "timekeeping/clockcheck.h"
#include "timekeeping/compare.h"
#include "timekeeping/qt/comparewindow.h"

namespace {

// Installs a language and checks which texts change and which must not. Captions are looked up
// directly through Qt, verdicts, ages and dates through the program's own text functions, and one
// test repeats a whole main window session per language to compare the files it leaves. Installed
// translations apply to the whole application, so a scope guard removes them even when an
// assertion ends a test early; otherwise the next test would run in the wrong language.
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
  // The list is searched in order: cy-GB has no translation, so de-AT yields "de", while en-US
  // stops the search before de-DE and yields an empty name. Both the hyphen and the underscore
  // form of a language are accepted.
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
  // A default selection has no candidates, which gives the verdict that no server answered.
  TSelection none;
  EXPECT_EQ(VerdictText(none), "Kein Server hat geantwortet");
  // The age is given in milliseconds: 5 times 60000 is five minutes.
  EXPECT_EQ(AgoText(5LL * 60'000), "vor 5 Minuten");
  // A background check: shown translated, kept in the history in English.
  const TCheckResult check = CheckResultOf({}, true);
  EXPECT_EQ(check.ShownServer, "0 von 0 Servern");
  EXPECT_EQ(check.Record.Server, "0 of 0 servers");
  EXPECT_EQ(check.Record.Outcome, "no server answered");
  // The toolkit's own, where the system has them.
  const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  // translate() returns the English source when it finds nothing, so an unchanged "Cancel" means
  // that the system has no toolkit translation. The skip comes last, after the program's own texts
  // have been checked.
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
  // The empty name runs English and has to come first, since its files are what the other two are
  // compared with.
  for (const char* language : {"", "de_DE", "fr_FR"}) {
    SCOPED_TRACE(language);
    const auto remove = qScopeGuard([] { RemoveTranslations(); });
    if (*language) {
      // If a translation failed to install, the round would run in English and match trivially, so
      // it must not go on.
      ASSERT_FALSE(InstallTranslations({QString::fromLatin1(language)}).isEmpty());
    }
    // The close rewrites both files, so each language gets the same starting contents again.
    WriteFile(paths.ServerListFile, servers);
    WriteFile(paths.SettingsFile, stored);
    Create();
    CreateClockWindow();
    form->Timer3->trigger();
    // The added entry changes the list, so the close has to write it and the comparison covers
    // newly written bytes.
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

// A count takes the form its language gives it, whichever number the
// sentence's noun follows there: French counts the servers waiting of the
// servers asked as "1 sur 2 serveurs", not "1 serveurs sur 2".
TEST(Translations, CountsTakeTheirLanguagesForms) {
  const auto remove = qScopeGuard([] { RemoveTranslations(); });
  ASSERT_EQ(InstallTranslations({QStringLiteral("de_DE")}), QStringLiteral("de"));
  // 60000 ms is one minute and takes the singular; the three hours below take the plural.
  EXPECT_EQ(AgoText(60'000), "vor 1 Minute");
  EXPECT_EQ(AgoText(3 * 3'600'000LL), "vor 3 Stunden");
  TSelection one;
  one.Candidates = one.Agreeing = 1;
  one.Majority = true;
  one.Agrees = {true};
  // Three seconds in nanoseconds. A positive offset means the server is ahead, so the text says
  // the PC's clock is slow.
  one.OffsetNs = 3'000'000'000;
  EXPECT_EQ(VerdictText(one), "1 von 1 Server stimmt überein: Ihre Uhr geht 3.000 s nach");
  // German is removed before French goes in; the guard above then clears French at the end.
  RemoveTranslations();

  ASSERT_EQ(InstallTranslations({QStringLiteral("fr_FR")}), QStringLiteral("fr"));
  EXPECT_EQ(AgoText(60'000), "il y a 1 minute");
  // One server answers and the other never does, so the comparison stays at one of two waiting
  // until the timeout of 1000 ms. The text looked for below stands only during that time, so it is
  // polled for.
  fixtures::TSntpServer answers(fixtures::TSntpReply::Good(0)), silent(fixtures::TSntpReply::Drop());
  TCompareWindow::TServices services;
  TFakeSystemClock clock(Now());
  services.Clock = &clock;
  services.BuildDate = EncodeDate(2000, 1, 1);
  services.Timeout = std::chrono::milliseconds(1000);
  services.ServerItems = [&] {
    return std::vector<std::string>{fixtures::ServerItem("A", answers), fixtures::ServerItem("S", silent)};
  };
  // Declared after the servers, the clock and the services, the window is destroyed before them,
  // and the callback's references stay valid while it exists.
  TCompareWindow window(services);
  window.ShowAndCompare();
  QLabel* verdict = window.findChild<QLabel*>(QStringLiteral("CompareVerdict"));
  ASSERT_NE(verdict, nullptr);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return verdict->text() == QStringLiteral("En attente de 1 sur 2 serveurs…"); }, 1500))
      << verdict->text().toStdString();
  window.close();
}

// Dates as the language writes them, in the order its sentence puts them:
// "Neumond 11. Januar, 12:58 Uhr", "Montag, 28. August 2023".
TEST(Translations, DatesAreWrittenAsTheLanguageWritesThem) {
  const auto remove = qScopeGuard([] { RemoveTranslations(); });
  ASSERT_EQ(InstallTranslations({QStringLiteral("de_DE")}), QStringLiteral("de"));
  const QLocale german(QStringLiteral("de_DE"));
  TFormatSettings names = TFormatSettings::English();
  for (int m = 1; m <= 12; ++m)
    names.LongMonthNames[static_cast<std::size_t>(m - 1)] = german.monthName(m).toStdString();
  // Qt numbers the days from Monday = 1 to Sunday = 7, while this array starts with Sunday: 7 % 7
  // puts Sunday at 0 and Monday stays at 1.
  for (int d = 1; d <= 7; ++d) names.LongDayNames[static_cast<std::size_t>(d % 7)] = german.dayName(d).toStdString();
  const fixtures::TScopedFormatSettings settings(names);
  AdoptLocaleLongDate(german);
  const TPhaseGlance glance = PhaseGlance(EncodeDate(2024, 1, 1));
  // The bias is UTC minus local time in minutes, so -60 is an hour ahead of UTC: a new moon at
  // 11:58 UTC is written as 12:58.
  EXPECT_EQ(FormatPhaseTooltip(glance, -60, FormatSettings()), "Mond 78 %, abnehmend. Neumond 11. Januar, 12:58 Uhr");
  // The bias is fixed at -120, summer time, which suits the August date used below.
  const TCalendarZone berlin{[](TDateTime) { return -120; }, "Europe/Berlin"};
  const std::string day = DayText(ComputeDay(2023, 8, 28, {52, -13}, berlin), berlin);
  // Longitudes east of Greenwich are negative here, so {52, -13} lies near Berlin. Only the first
  // line of the day's text is compared.
  EXPECT_EQ(day.substr(0, day.find('\n')), "Montag, 28. August 2023, Ortszeit (Europe/Berlin)");
}

}  // namespace
