#include "platform/qt/formfont.h"

#include <QFont>
#include <QGuiApplication>
#include <QStringList>

void InstallFormFontSubstitutes() {
#ifdef _WIN32
  // Used only where a family itself is missing: the system's own sans
  // serif faces, then the ones a Linux machine under Wine has. The dialog
  // faces are the toolkit's default for every window.
  const QStringList faces = {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                             QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"),
                             QStringLiteral("Liberation Sans")};
  for (const char* family : {"MS Shell Dlg 2", "MS Shell Dlg", "MS Sans Serif"})
    QFont::insertSubstitutions(QString::fromLatin1(family), faces);
  // The application's font was resolved before: again, with the faces.
  QGuiApplication::setFont(QGuiApplication::font());
#endif
}
