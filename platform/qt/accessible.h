// What a screen reader needs beyond the widgets' own names and
// descriptions (setAccessibleName, setAccessibleDescription).
#pragma once

#include <QAccessible>

class QLabel;
class QWidget;

// The role it announces for a widget of ours that paints itself (a
// picture, a chart, a month of days): the toolkit would call each of them
// a bare pane.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// A value label read with its caption: "Julian date: 2461399.95751" rather
// than a bare number. The caption labels the value; the value's
// description is the caption's text without its colon.
void LabelValue(QLabel& caption, QLabel& value);
