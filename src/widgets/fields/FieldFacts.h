#pragma once
// What the accessible interfaces and the announcements read of a numeric
// field. TNumIO2 implements it and installs them; seeing the field through
// it, they need not know the widget.

#include <QObject>
#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

namespace nevik {

class FieldFacts {
public:
    virtual QWidget *fieldWidget() = 0;
    virtual QLineEdit *editor() const = 0;
    virtual QString text() const = 0;
    virtual QString LeftText() const = 0;
    virtual QString RightText() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual bool isWarning() const = 0;
    virtual double RangeLow() const = 0;
    virtual double RangeHigh() const = 0;
    virtual int FixPointDecPlaces() const = 0;
    virtual QRect boxRect() const = 0;

protected:
    virtual ~FieldFacts() = default;
};

// The numeric field `object` is, or null: also for a field whose own
// destructor has run, while its widget parts are still being taken down.
inline FieldFacts *AsField(QObject *object) { return dynamic_cast<FieldFacts *>(object); }

} // namespace nevik
