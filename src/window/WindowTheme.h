#pragma once
// The window is the button face, and so is everything drawn straight on it:
// the chart's margins, the check box's background. What is drawn on the
// face in black (the chart's scales, the check box's caption) takes the
// theme's text colour when the face is dark, and all of it follows the
// palette whenever it changes.

class QCheckBox;
class QWidget;
class TRChart;

// Sets the window's face colours now and again after every palette change.
void FollowButtonFace(QWidget *window, TRChart *chart, QCheckBox *checkBox);
