// A desktop notification through the session's notification service
// (org.freedesktop.Notifications over D-Bus; Windows: the tray icon's
// message). Where no session bus or no such service runs, showing it does
// nothing and reports nothing. Calls never wait for the service: a slow or
// stuck one cannot hold the program.
#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

// An alarm is critical and stays until it is closed (it rings until it is
// switched off); a notice (a new or full moon) is of normal urgency and
// goes after the desktop's own time-out.
enum class TNoticeKind { Alarm, Notice };

// Windows shows notices as the program's tray icon's messages: the icon to
// use, once it shows (nullptr for none). Elsewhere notices do not need it.
void SetNotificationTrayIcon(QSystemTrayIcon* icon);

// A message of the tray icon's that no notice closes (the background
// check's warning). On Windows it replaces the notice on show there, and
// that notice's close then leaves it.
void ShowTrayMessage(QSystemTrayIcon* icon, const QString& title, const QString& text,
                     QSystemTrayIcon::MessageIcon kind);

class TDesktopNotification : public QObject {
  Q_OBJECT
public:
  explicit TDesktopNotification(QString application, TNoticeKind kind = TNoticeKind::Alarm, QObject* parent = nullptr);
  // Takes a notification still shown off the screen.
  ~TDesktopNotification() override;

  // Shows the notice until Close() (a notice: until the desktop's time-out
  // at most); a second Show replaces the first.
  void Show(const QString& summary, const QString& body);
  void Close();

  // The service's number of the notice on show, 0 while none is (or its
  // answer has not come yet).
  uint Id() const { return id_; }

private:
  void Answered(uint id);
  void SendClose(uint id);

  QString application_;
  TNoticeKind kind_;
  uint id_ = 0;
  // A Show whose answer is still to come, and a Close that came meanwhile.
  int pending_ = 0;
  bool close_when_answered_ = false;
};
