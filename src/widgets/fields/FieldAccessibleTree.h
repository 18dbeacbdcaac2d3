#pragma once
// Where the numeric fields stand in the tree that assistive tools walk. A
// stock spin box is one object; a field is two, its whole reading
// ("Diameter 15.0 cm") and its editor, which takes the focus. Were the
// editor inside the reading, a screen reader would announce the reading as
// the editor's context on every focus change and so say each field twice;
// so the two stand side by side in the field's container, the editor right
// after its field. A field's only child is the notice that says, while the
// field warns, that its number is outside the usual range.

#include <QAccessible>
#include <QList>
#include <QString>

class QWidget;

namespace nevik {

class FieldFacts;

// An accessible interface whose children are the list children() makes.
template <class Base>
class ListedChildrenAccessible : public Base {
public:
    using Base::Base;

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> all = children();
        return index >= 0 && index < all.size() ? all.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

protected:
    virtual QList<QAccessibleInterface *> children() const = 0;
};

// The accessible interface of a container that holds fields: its children,
// in order, each field followed by that field's editor. A field whose
// container has another interface keeps its editor as its own child.
QAccessibleInterface *NewFieldHostAccessible(QWidget *host, QAccessible::Role role);

// Whether the field's editor stands beside the field (its container's
// interface is a field host) rather than inside it.
bool EditorBesideField(const QWidget *field);

// The warning notice of a field: an object of role Notification, without a
// widget, named by the field's caption and the warning's words, shown while
// the field warns. The caller owns it until it is registered with Qt.
QAccessibleInterface *NewFieldWarningNotice(FieldFacts *field);

// "Diameter outside the usual range".
QString WarningNoticeText(const FieldFacts *field);

} // namespace nevik
