// The host panel's label in the main window's own geometry and font: the
// whole text in every locale's date and time the program is tried in, the
// offset never cut, whatever the time's length.
#include "timekeeping/qt/offsetlabel.h"

#include <QFontMetricsF>
#include <QTextDocument>

#include "mainwindow_fixture.h"

namespace {

class OffsetLabelTest : public MainWindowTest {
protected:
  QLabel* Label() { return Child<QLabel>("Label2"); }
  // The width the shown text takes, in the label's fonts.
  double ShownWidth() {
    QLabel* label = Label();
    if (label->textFormat() != Qt::RichText) return QFontMetricsF(label->font()).horizontalAdvance(label->text());
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    return document.idealWidth();
  }
};

TEST_F(OffsetLabelTest, ShowsTheWholeTextInEveryLocaleAndNeverCutsTheOffset) {
  Create();
  const QString ellipsis(QChar(0x2026));
  const struct {
    const char* what;
    const char* time;  // DateTimeToStr in the locale
    const char* offset;
    bool whole;             // the time shown whole, however small
    const char* note = "";  // what follows the offset ("authenticated")
  } rows[] = {
      {"C", "12/25/26 07:18:22", " (3)", true},
      {"en_US", "12/25/2026 07:18:22 AM", " (-1000.001)", true},
      {"de_DE", "25.12.2026 07:18:22", " (-86400,000)", true},
      {"fi_FI", "25.12.2026 07.18.22", " (-86400,000)", true},
      {"ja_JP", "2026\u5e7412\u670825\u65e5 07\u664218\u520622\u79d2", " (3.000)", true},
      {"ja_JP, a day off", "2026\u5e7412\u670825\u65e5 07\u664218\u520622\u79d2", " (-86400.000)", true},
      // An authenticated reading's word, in the languages it is said in.
      {"C, authenticated", "12/25/26 07:18:22", " (-0.042)", true, " authenticated"},
      {"de_DE, authenticated", "25.12.2026 07:18:22", " (-0,042)", true, " authentifiziert"},
      {"fr_FR, authenticated", "25/12/2026 07:18:22", " (-0,042)", true, " authentifi\u00e9"},
      // Too long for the panel even small: the time's middle gives way, the
      // offset and the word stay whole.
      {"ja_JP, authenticated", "2026\u5e7412\u670825\u65e5 07\u664218\u520622\u79d2", " (-0.042)", false,
       " authenticated"},
      // No locale's: the middle of the time gives way, never the offset.
      {"a time of no locale", "Wednesday, the twenty-fifth of December 2026, 07:18:22 in the morning",
       " (-2147483647.999)", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const QString time = QString::fromUtf8(row.time), offset = QString::fromUtf8(row.offset);
    const QString note = QString::fromUtf8(row.note);
    ShowTimeAndOffset(*Label(), time, offset, note);
    const QString shown = Label2();
    EXPECT_TRUE(shown.endsWith(offset + note)) << shown.toStdString();
    EXPECT_LE(ShownWidth(), Label()->contentsRect().width()) << shown.toStdString();
    EXPECT_EQ(Label()->toolTip(), time + offset + note);
    if (row.whole) {
      EXPECT_EQ(shown, time + offset + note);
    } else {
      EXPECT_TRUE(shown.contains(ellipsis)) << shown.toStdString();
      EXPECT_TRUE(shown.startsWith(time.left(3))) << shown.toStdString();
    }
  }
  ShowTimeAndOffset(*Label(), {}, {});
  EXPECT_EQ(Label2(), QString());
  EXPECT_EQ(Label()->toolTip(), QString());
}

}  // namespace
