#pragma once
// The figure labels and number boxes the analysis's windows are built of,
// made alike in each.

#include "FieldSpinBox.h"

#include <QLabel>
#include <QString>

// A figure: wraps, may be selected for copying, and is read by a screen
// reader under readName where one is given.
inline QLabel *figureLabel(QWidget *parent, const QString &readName = {})
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!readName.isEmpty())
        label->setAccessibleName(readName);
    return label;
}

// A box whose usual range is low to high; a number outside it is kept as
// typed and warns.
inline FieldSpinBox *numberBox(QWidget *parent, double low, double high, int decimals, double value,
                               const QString &suffix)
{
    auto *box = new FieldSpinBox(parent);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setUsualRange(low, high);
    box->setValue(value);
    return box;
}
