// The More Data window: its form, the refresh through the text model with
// its guards, the spin fields' rules as the window sees them, the place
// read on show and written on hide, the stay-on-top switch.
#include "moonui/qt/More.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/messages.h"
#include "platform/qt/spinedit.h"
#include "platform/qt/windowhints.h"
#include "platform/sysutils.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

// The error boxes' texts, recorded instead of shown.
struct TErrorBoxes final : TMessagePresenter {
  void Show(QWidget*, TMessageKind kind, const QString& text) override {
    EXPECT_EQ(kind, TMessageKind::Error);
    texts.push_back(text.toStdString());
  }
  bool Ask(QWidget*, const QString&) override { return false; }
  std::vector<std::string> texts;
};
using R = TMoreDataRow;

class MoreDataWindow : public ::testing::Test {
protected:
  void SetUp() override { Create(); }

  void Create() {
    TMoreDataHooks hooks;
    hooks.Now = [this] { return now; };
    hooks.TimeZoneBias = [this] { return bias; };
    hooks.ReadPlace = [this] {
      ++reads;
      return stored;
    };
    hooks.WritePlace = [this](const TMoreDataPlace& place) {
      if (write_error) throw Exception(write_error);
      writes.push_back(place);
    };
    form = std::make_unique<Tfrm_more>(hooks);
    form->SetFormatSettings(english);
  }

  QLabel* Label(const char* name) const {
    auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
  }
  std::string Value(R row) const { return Label(MoreDataRowInfo(row).ValueName)->text().toStdString(); }
  std::string Kind(R row) const { return Label(MoreDataRowInfo(row).KindName)->text().toStdString(); }

  // Every value and kind label against the text model at the same instant
  // and place.
  void ExpectModel(int latitude, int longitude) {
    TMoreDataModel model(english);
    model.Refresh(now, bias, latitude, longitude);
    for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
      const auto row = static_cast<R>(i);
      EXPECT_EQ(Value(row), model.Value(row))
          << MoreDataRowInfo(row).Caption << " at " << latitude << ", " << longitude;
      if (MoreDataRowInfo(row).KindName) {
        EXPECT_EQ(Kind(row), model.Kind(row));
      }
    }
  }

  void ShowActive() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  void Type(TSpinEdit* field, const char* keys) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromLatin1(keys));
  }

  const TFormatSettings english = TFormatSettings::English();
  TDateTime now = At(2024, 1, 1);
  std::int32_t bias = 0;
  TMoreDataPlace stored;
  int reads = 0;
  std::vector<TMoreDataPlace> writes;
  const char* write_error = nullptr;
  TErrorBoxes boxes;
  TScopedPresenter scoped{boxes};
  std::vector<std::string>& errors = boxes.texts;
  std::unique_ptr<Tfrm_more> form;
};

TEST_F(MoreDataWindow, TheFormHasEveryLabelAtItsPlace) {
  EXPECT_EQ(form->objectName(), "frm_more");
  EXPECT_EQ(form->windowTitle(), "More Data");
  EXPECT_EQ(form->size(), QSize(369, 393));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

  const struct {
    const char* name;
    const char* caption;
    QRect field;
    int min, max;
  } inputs[] = {
      {"lbl_latitude", "Latitude:", QRect(72, 32, 57, 22), -90, 90},
      {"lbl_longitude", "Longitude:", QRect(72, 56, 57, 22), -180, 180},
  };
  EXPECT_EQ(Label("lbl_location")->text(), "Location:");
  EXPECT_EQ(form->edt_location()->geometry(), QRect(72, 8, 121, 21));
  EXPECT_EQ(form->edt_location()->text(), "");
  const TSpinEdit* fields[] = {form->edt_latitude(), form->edt_longitude()};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Label(inputs[i].name)->text(), inputs[i].caption);
    EXPECT_EQ(Label(inputs[i].name)->x(), 8);
    EXPECT_EQ(fields[i]->geometry(), inputs[i].field);
    EXPECT_EQ(fields[i]->minValue(), inputs[i].min);
    EXPECT_EQ(fields[i]->maxValue(), inputs[i].max);
    EXPECT_EQ(fields[i]->text(), "0");
  }

  const int tops[kMoreDataRowCount] = {104, 120, 136, 152, 184, 200, 216, 248, 264, 280, 304, 320, 352, 368};
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
    const TMoreDataRowInfo& row = MoreDataRowInfo(static_cast<R>(i));
    QLabel* caption = Label(row.CaptionName);
    EXPECT_EQ(caption->text(), row.Caption);
    EXPECT_EQ(caption->pos(), QPoint(8, tops[i])) << row.CaptionName;
    // The value and kind labels carry their names until the first refresh.
    EXPECT_EQ(Label(row.ValueName)->text(), row.ValueName);
    EXPECT_EQ(Label(row.ValueName)->pos(), QPoint(120, tops[i])) << row.ValueName;
    if (row.KindName) {
      EXPECT_EQ(Label(row.KindName)->text(), row.KindName);
      EXPECT_EQ(Label(row.KindName)->pos(), QPoint(280, tops[i])) << row.KindName;
    }
  }

  // Refreshing from creation on, shown or not; nothing is computed before.
  ASSERT_NE(form->Timer(), nullptr);
  EXPECT_EQ(form->Timer()->objectName(), "Timer");
  EXPECT_EQ(form->Timer()->interval(), 65535);
  EXPECT_TRUE(form->Timer()->isActive());
  now = At(2024, 3, 1, 12);
  QMetaObject::invokeMethod(form->Timer(), "timeout");
  ExpectModel(0, 0);
  EXPECT_EQ(reads, 0);
}

TEST_F(MoreDataWindow, TheRefreshShowsTheTextModelsLinesForTheLocalTime) {
  // Two hours east of Greenwich: local 02:00 is 00:00 UT.
  now = At(2024, 1, 1, 2);
  bias = -120;
  form->edt_longitude()->setValue(-13);
  form->edt_latitude()->setValue(52);
  ExpectModel(52, -13);
  EXPECT_EQ(Value(R::Spring), "03:07 UTC 20 March 2024");
  EXPECT_EQ(Value(R::SunRise), "07:16 UTC 1 January 2024");
  EXPECT_EQ(Value(R::SunEclipse), "18:18 UTC 8 April 2024");
  EXPECT_EQ(Kind(R::SunEclipse), "Total");
  EXPECT_EQ(Kind(R::MoonEclipse), "Half shadow");
}

TEST_F(MoreDataWindow, EveryTextFitsItsLabel) {
  // September's eclipse of the moon: the longest month name beside a kind.
  now = At(2024, 9, 1);
  form->locationChange();
  ASSERT_NE(Value(R::MoonEclipse).find("September"), std::string::npos);
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
    const TMoreDataRowInfo& row = MoreDataRowInfo(static_cast<R>(i));
    for (const char* name : {row.ValueName, row.KindName}) {
      if (!name) continue;
      const QLabel* label = Label(name);
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width()) << name;
      EXPECT_LE(label->geometry().right(), form->width()) << name;
    }
  }
  EXPECT_LT(Label("val_mooneclipse")->geometry().right(), Label("typ_mooneclipse")->x());
  // A date that fills its label keeps a gap before the kind, as a caption
  // does before its value.
  const int gap = QFontMetrics(form->font()).horizontalAdvance(QStringLiteral("  "));
  for (const R row : {R::MoonEclipse, R::SunEclipse}) {
    const QLabel* value = Label(MoreDataRowInfo(row).ValueName);
    const QLabel* kind = Label(MoreDataRowInfo(row).KindName);
    EXPECT_LE(value->x() + QFontMetrics(value->font()).horizontalAdvance(value->text()) + gap, kind->x())
        << value->text().toStdString() << kind->text().toStdString();
  }
}

TEST_F(MoreDataWindow, EachBodysGuardAndTheEventOutsideTheDay) {
  const struct {
    const char* what;
    TDateTime now;
    int latitude, longitude;
    std::vector<std::pair<R, std::string>> expected;  // "" for a time
  } cases[] = {
      // The sun does not set: its three labels; the moon keeps its times.
      {"midnight sun",
       At(2024, 6, 14, 12),
       70,
       0,
       {{R::SunRise, "---"},
        {R::SunTransit, "---"},
        {R::SunSet, "---"},
        {R::MoonRise, "11:48 UTC 14 June 2024"},
        {R::MoonTransit, "18:27 UTC 14 June 2024"},
        {R::MoonSet, "00:55 UTC 14 June 2024"},
        {R::Summer, "20:52 UTC 20 June 2024"}}},
      // No moonrise on 4 January 2024 at 0, 0: that label only.
      {"no moonrise that day",
       At(2024, 1, 4, 12),
       0,
       0,
       {{R::MoonRise, "---"}, {R::MoonTransit, ""}, {R::MoonSet, ""}, {R::SunRise, ""}}},
  };
  for (const auto& c : cases) {
    now = c.now;
    form->edt_longitude()->setValue(c.longitude);
    form->edt_latitude()->setValue(c.latitude);
    form->locationChange();
    ExpectModel(c.latitude, c.longitude);
    for (const auto& [row, text] : c.expected) {
      if (text.empty())
        EXPECT_NE(Value(row).find(" UTC "), std::string::npos) << c.what << ": " << Value(row);
      else
        EXPECT_EQ(Value(row), text) << c.what << ": " << MoreDataRowInfo(row).Caption;
    }
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(MoreDataWindow, ALoneMinusInTheLatitudeRefreshesAtOnceWithTheMinimum) {
  ShowActive();
  Type(form->edt_latitude(), "-");
  EXPECT_EQ(form->edt_latitude()->text(), "-");
  ExpectModel(-90, 0);
  // The south pole in its summer: the sun does not set.
  EXPECT_EQ(Value(R::SunSet), "---");
  Type(form->edt_longitude(), "-");
  ExpectModel(-90, -180);
  // Once the focus leaves, the fields show what the figures are for.
  QTest::keyClick(form->edt_longitude(), Qt::Key_Tab);
  EXPECT_EQ(form->edt_longitude()->text(), "-180");
  form->edt_latitude()->setFocus(Qt::TabFocusReason);
  form->edt_latitude()->clear();
  QTest::keyClick(form->edt_latitude(), Qt::Key_Tab);
  EXPECT_EQ(form->edt_latitude()->text(), "-90");
  ExpectModel(-90, -180);
}

// Which way the signs go, told where the figures are typed.
TEST_F(MoreDataWindow, LatitudeAndLongitudeSayTheirSigns) {
  for (const char* name : {"lbl_latitude", "edt_latitude"})
    EXPECT_EQ(form->findChild<QWidget*>(name)->toolTip(), "degrees north; south is negative") << name;
  for (const char* name : {"lbl_longitude", "edt_longitude"})
    EXPECT_EQ(form->findChild<QWidget*>(name)->toolTip(),
              QString::fromUtf8("degrees WEST of Greenwich; Berlin is \u221213"))
        << name;
}

// Opened from the Moon information window, it goes beside that window, not
// on top of it; opened from nowhere, in the middle of the screen.
TEST_F(MoreDataWindow, OpensBesideTheWindowItWasOpenedFrom) {
  QWidget moon;
  moon.setFixedSize(375, 278);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  moon.move(screen.topLeft() + QPoint(20, 20));
  moon.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&moon));
  form->ShowWindow(&moon);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_FALSE(form->frameGeometry().intersects(moon.frameGeometry()))
      << "More Data at " << form->x() << ", " << form->y();
  EXPECT_TRUE(screen.contains(form->frameGeometry()));
  // Its place is its own from then on.
  form->hide();
  moon.move(moon.pos() + QPoint(200, 0));
  const QPoint kept = form->pos();
  form->ShowWindow(&moon);
  EXPECT_EQ(form->pos(), kept);

  Create();
  form->ShowWindow();
  EXPECT_LE(std::abs(form->geometry().center().x() - screen.center().x()), 2);
}

TEST_F(MoreDataWindow, ATypedValueOutOfRangeIsUsedUntilTheFocusLeaves) {
  ShowActive();
  Type(form->edt_longitude(), "200");
  ExpectModel(0, 200);
  QTest::keyClick(form->edt_longitude(), Qt::Key_Tab);
  EXPECT_FALSE(form->edt_longitude()->hasFocus());
  EXPECT_EQ(form->edt_longitude()->text(), "180");
  ExpectModel(0, 180);
}

TEST_F(MoreDataWindow, KeyboardOnly) {
  ShowActive();
  // Tab goes from the name to latitude to longitude; Up and Down step.
  form->edt_location()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(form->edt_location(), "Oslo");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->edt_latitude());
  for (int i = 0; i < 3; ++i) QTest::keyClick(form->edt_latitude(), Qt::Key_Up);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->edt_longitude());
  QTest::keyClick(form->edt_longitude(), Qt::Key_Down);
  ExpectModel(3, -1);
  EXPECT_EQ(form->Place().Name, "Oslo");
}

TEST_F(MoreDataWindow, ThePlaceIsReadOnEveryShowAndWrittenOnEveryHide) {
  stored = {"Tromsø", -19, 200};  // a latitude the field clamps
  now = At(2024, 6, 20, 12);
  form->show();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(form->edt_location()->text(), QString::fromUtf8("Tromsø"));
  EXPECT_EQ(form->edt_longitude()->text(), "-19");
  EXPECT_EQ(form->edt_latitude()->text(), "90");
  ExpectModel(90, -19);

  form->edt_location()->setText("North Cape");
  form->edt_latitude()->setText("-");
  form->close();  // closing only hides
  EXPECT_TRUE(form->isHidden());
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].Name, "North Cape");
  EXPECT_EQ(writes[0].Longitude, -19);
  EXPECT_EQ(writes[0].Latitude, -90);

  // A show with the same place in the file changes no field: still one
  // refresh, at the new time.
  stored = {"North Cape", -19, -90};
  form->edt_latitude()->setValue(-90);
  now = At(2024, 12, 20, 12);
  form->show();
  EXPECT_EQ(reads, 2);
  ExpectModel(-90, -19);

  // A refused write is shown in the error box; the window hides all the same.
  write_error = "Unable to write to /nowhere/OV_INI.ini";
  form->hide();
  EXPECT_TRUE(form->isHidden());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::string(write_error) + ".");
}

TEST_F(MoreDataWindow, AnUnguardedErrorReachesTheErrorBoxAndTheLabelsKeepTheirTexts) {
  form->locationChange();
  std::vector<std::string> before;
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) before.push_back(Value(static_cast<R>(i)));

  now = At(3001, 3, 1);  // beyond the seasons' range
  form->edt_latitude()->setValue(45);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Out of range of the algorithm.");
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i)
    EXPECT_EQ(Value(static_cast<R>(i)), before[i]) << MoreDataRowInfo(static_cast<R>(i)).Caption;

  // The next refresh runs normally.
  now = At(2024, 1, 1);
  form->locationChange();
  ExpectModel(45, 0);
}

TEST_F(MoreDataWindow, TheStayOnTopSwitchFollowsItsSettingWithoutMovingTheWindow) {
  ShowActive();
  const QRect place = form->geometry();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

  form->SetKTop(true);
  EXPECT_TRUE(form->KTop());
  EXPECT_TRUE(KeepsAbove(form.get()));
  EXPECT_EQ(form->geometry(), place);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isActiveWindow());
  form->SetKTop(false);
  EXPECT_FALSE(KeepsAbove(form.get()));

  // Hidden and shown again, the window is asked to stay above once more.
  form->SetKTop(true);
  form->hide();
  SetKeepAbove(form.get(), false);  // what the window manager forgets
  form->show();
  EXPECT_TRUE(KeepsAbove(form.get()));
}

}  // namespace
