// Message boxes recorded instead of shown, so widget tests never block.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <vector>

#include "app/qt/messages.h"

class TRecordingPresenter final : public TMessagePresenter {
public:
  struct TShown {
    TMessageKind Kind;
    QString Text;
    bool Question;
    bool AnyWindowVisible;  // was a window of the program visible then?
  };

  void Show(QWidget*, TMessageKind kind, const QString& text) override {
    shown.push_back({kind, text, false, AnyWindowVisible()});
  }
  bool Ask(QWidget*, const QString& text) override {
    shown.push_back({TMessageKind::Information, text, true, AnyWindowVisible()});
    return answer;
  }

  static bool AnyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) return true;
    return false;
  }

  std::vector<TShown> shown;
  bool answer = true;  // the answer to questions
};
