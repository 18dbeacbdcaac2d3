#pragma once
// What assistive tools (a screen reader on AT-SPI) are told about the numeric
// widgets, and when they are told. A field has two objects: the outer one
// says the whole reading ("Diameter 15.0 cm"); the editor, which takes the
// focus, is named by the caption, described by the unit and offers the text
// (caret, selection) and the number with its usual range. Where they stand
// in the tree, and the warning notice, see FieldAccessibleTree.h. Assistive
// tools read both but write neither: every change of a field's text passes
// through the field's own edit rule, and the accessible interfaces offer no
// way around it.

#include <QString>

class QWidget;

namespace nevik {

class FieldFacts;

// Registers the accessible interfaces of the fields (once per process).
void InstallFieldAccessibility();

// From now on every change of the field's text announces the new text, the
// new number and the outer object's new name.
void AnnounceFieldChanges(FieldFacts *field);

// Announces, once per change, that the field started or stopped warning: the
// editor's description changes, and on a start the field's notice shows as
// soon as the current edit's own events are out.
void AnnounceFieldWarning(FieldFacts *field, bool warning);

// Announces the label's new reading: at once when the label was quiet for
// LabelAnnounceIntervalMs, otherwise once that interval is over, so that a
// pointer sweep sends a few events, the last reading always among them.
void AnnounceLabelValue(QWidget *label);
inline constexpr int LabelAnnounceIntervalMs = 100;

// What a screen reader says for a numeric control: "Diameter 15.0 cm".
QString SpokenText(const QString &caption, const QString &number, const QString &unit);

} // namespace nevik
