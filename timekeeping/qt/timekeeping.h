// The time-keeping room's windows and its background check for the main
// window: the Compare servers and Clock history windows, made when first
// opened, and the background check, made when checks are first switched
// on. The main window keeps the settings and the server list; this asks
// for them through its services.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/systemclock.h"
#include "platform/sysutils.h"

class QWidget;
class TBackgroundCheck;
class TCheckClock;
class TCheckTimer;
class TCompareWindow;
class THistoryWindow;
class TTimeSource;

// What "Check Every", "Keep" and "Compare" of the settings say now.
struct TClockCheckChoice {
  int Every = 0;  // as the "Check Every" setting
  bool Keep = false;
  bool Compare = false;
  bool OnlyAuthenticated = false;  // keep it set only from authenticated answers
};

class TTimekeeping final {
public:
  struct TServices {
    TSystemClock* Clock = nullptr;
    TTimeSource* Source = nullptr;  // the get-and-set workflow's
    TDateTime BuildDate = 0;
    std::string HistoryPath;  // OffsetHistory.csv
    // The server list's items, and the selected one ("" for none).
    std::function<std::vector<std::string>()> ServerItems;
    std::function<std::string()> Selected;
    // Sets the clock by an offset under the main window's Set rules, its
    // boxes over `over`; true when it was set.
    std::function<bool(std::int64_t offset_ms, const std::string& what, QWidget* over)> SetTime;
    // The windows stay off the taskbar (where the tray shows the program).
    std::function<bool()> SkipTaskbar;
    // The check's settings, and the Compare window's change of "Compare".
    std::function<TClockCheckChoice()> Choice;
    std::function<void(bool on)> SetCompare;
    // The background check's clocks and timer, and whether the system keeps
    // the clock (the real ones when left empty).
    TCheckClock* CheckClock = nullptr;
    TCheckTimer* CheckTimer = nullptr;
    std::function<bool()> SystemKeepsClock;
    // The offset left to the user, once; the tooltip line changed.
    std::function<void(const QString& text)> Notify;
    std::function<void()> TooltipChanged;
  };

  // `parent`: the windows' parent (the main window).
  TTimekeeping(TServices services, QWidget* parent);
  ~TTimekeeping();

  // The background check made (if need be) and told the settings: at the
  // start, or after a change of them.
  void ApplyClockCheck(bool at_start);
  // "Com&pare servers": the Compare window in front, asking every server.
  // "Clock histo&ry": the history window in front, the file read anew.
  // Each opens the first time beside `beside`, the window its command came
  // from, where the screen has room.
  void ShowCompare(const QWidget* beside = nullptr);
  void ShowHistory(const QWidget* beside = nullptr);

  // The heartbeat's share.
  void Beat();
  // The tray tooltip's line of the check; empty while none was made.
  std::string TooltipLine();
  // Made when checks are first switched on; null before.
  TBackgroundCheck* BackgroundCheck() const { return background_.get(); }

private:
  TServices services_;
  QWidget* parent_;
  std::unique_ptr<TCompareWindow> compare_window_;
  std::unique_ptr<THistoryWindow> history_window_;
  std::unique_ptr<TBackgroundCheck> background_;
};
