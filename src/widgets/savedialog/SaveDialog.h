#pragma once
// The save dialog every command that writes a file goes through.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Asks for a file name to save under, modal to `parent`: the first filter is
// selected, `name` is offered, the name is used exactly as typed (no suffix
// is added, whatever filter is picked) and there is no overwrite question.
// Returns the chosen path, or nothing when the user cancels or the dialog
// cannot be made.
std::optional<QString> runSaveDialog(QWidget *parent, const QStringList &filters, const QString &name);
