// The More Data window: for a place the user enters, this year's equinoxes
// and solstices, today's sun and moon rise, transit and set, the next
// perigee and apogee, and the next eclipses. Its texts are those of the
// More Data text model, which `orvale more` prints too.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "moonui/more_data_model.h"
#include "moonui/place.h"
#include "platform/sysutils.h"

class QLabel;
class QLineEdit;
class QTimer;
class TSpinEdit;
namespace Ui {
class Tfrm_more;
}

// What the window needs of its owner. Every hook may be left empty.
struct TMoreDataHooks {
  // The local date and time of a refresh; the system's when empty.
  std::function<TDateTime()> Now;
  // Minutes to add to local time to get UTC; the system's when empty.
  std::function<std::int32_t()> TimeZoneBias;
  // The settings store's "Location" section: read on every show, written on
  // every hide. A write that the store refuses throws.
  std::function<TMoreDataPlace()> ReadPlace;
  std::function<void(const TMoreDataPlace&)> WritePlace;
  // The place the window shares with the lunar calendar: its fields show
  // it and every change of them goes into it at once. Must outlive the
  // window; none when null.
  TSharedPlace* Place = nullptr;
  // Whether the window keeps off the taskbar (true while a tray host runs);
  // never when empty.
  std::function<bool()> SkipTaskbar;
};

class Tfrm_more : public QWidget {
  Q_OBJECT

public:
  static constexpr int kTimerInterval = 65535;  // ms

  explicit Tfrm_more(TMoreDataHooks hooks, QWidget* parent = nullptr);
  ~Tfrm_more() override;

  // The refresh at the hooks' time and place. An error of the seasons, the
  // perigee and apogee or the eclipses ends it there and propagates.
  void locationChange();
  // The refresh as the window's events run it: an error goes to the
  // standard error box and the labels keep their texts.
  void GuardedLocationChange();

  // The place in the fields; latitude and longitude read as the fields do
  // (not integer: the minimum; typed out of range: as typed).
  TMoreDataPlace Place() const;
  // Puts a place into the fields (Name, Longitude, Latitude, each refreshing
  // when its text changes), as a show reads it.
  void ShowPlace(const TMoreDataPlace& place);

  // The stay-on-top switch: above the normal windows exactly while on,
  // without moving, resizing or activating the window.
  void SetKTop(bool on);
  bool KTop() const { return ktop_; }

  // Shows the window (restored if minimised) and brings it to the front.
  // Its first show puts it beside `beside` where the screen has room (the
  // window it was opened from), else in the middle of the screen.
  void ShowWindow(const QWidget* beside = nullptr);

  // Month names of the texts; the user's regional settings unless set
  // (tests use English ones). Resets the labels' model.
  void SetFormatSettings(const TFormatSettings& settings);

  TSpinEdit* edt_latitude() const;
  TSpinEdit* edt_longitude() const;
  QLineEdit* edt_location() const;
  QTimer* Timer() const { return timer_; }

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  // What a screen reader says of the fields and values.
  void SetAccessibleTexts();
  void PlaceOnScreen();
  void FormShow();
  void FormHide();
  void ShowTexts();
  // A field changed: the shared place follows, unless the change is ShowPlace's.
  void FieldChanged();

  std::unique_ptr<Ui::Tfrm_more> ui_;
  TMoreDataHooks hooks_;
  TMoreDataModel model_;
  QTimer* timer_;
  // The value and kind labels, indexed by TMoreDataRow.
  QLabel* values_[kMoreDataRowCount] = {};
  QLabel* kinds_[kMoreDataRowCount] = {};
  bool ktop_ = false;
  bool placed_ = false;
  QPointer<const QWidget> beside_;
  int place_listener_ = 0;
  bool showing_place_ = false;
};
