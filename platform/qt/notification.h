// A desktop notification through the session's notification service
// (org.freedesktop.Notifications over D-Bus; Windows: the tray icon's
// message). Where no session bus or no such service runs, showing it does
// nothing and reports nothing. Calls never wait for the service: a slow or
// stuck one cannot hold the program.
#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

// Windows shows notices as the program's tray icon's messages: the icon to
// use, once it shows (nullptr for none). Elsewhere notices do not need it.
void SetNotificationTrayIcon(QSystemTrayIcon* icon);

class TDesktopNotification : public QObject {
  Q_OBJECT
public:
  explicit TDesktopNotification(QString application, QObject* parent = nullptr);
  // Takes a notification still shown off the screen.
  ~TDesktopNotification() override;

  // Shows the notice until Close(); a second Show replaces the first.
  void Show(const QString& summary, const QString& body);
  void Close();

  // The service's number of the notice on show, 0 while none is (or its
  // answer has not come yet).
  uint Id() const { return id_; }

private:
  void Answered(uint id);
  void SendClose(uint id);

  QString application_;
  uint id_ = 0;
  // A Show whose answer is still to come, and a Close that came meanwhile.
  int pending_ = 0;
  bool close_when_answered_ = false;
};
