// What a screen reader needs beyond the widgets' own names and
// descriptions (setAccessibleName, setAccessibleDescription).
#pragma once

#include <QAccessible>

class QComboBox;
class QLabel;
class QString;
class QWidget;

// The role it announces for a widget of ours that paints itself (a
// picture, a chart, a month of days): the toolkit would call each of them
// a bare pane. For a window of ours that is a plain widget, the frame role
// (QAccessible::Window): the toolkit would call it a filler.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// A value label read with its caption: "Julian date: 2461399.95751" rather
// than a bare number. The caption labels the value; the value's
// description is the caption's text without its colon.
void LabelValue(QLabel& caption, QLabel& value);

// A drop-down list (not editable) read by what it is and what it holds:
// "Month: January". On Linux the toolkit names a combo box by its value
// alone and drops the name it is given; its list is named `what` too.
void NameComboBox(QComboBox& box, const QString& what);
