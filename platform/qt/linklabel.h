// A label that acts as a link: blue, underlined, a hand pointer, and a
// click (or Enter or Space while it has the focus) announces clicked().
#pragma once

#include <QLabel>

class TLinkLabel : public QLabel {
  Q_OBJECT

public:
  explicit TLinkLabel(QWidget* parent = nullptr);

signals:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool pressed_ = false;
};
