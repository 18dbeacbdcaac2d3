/*
 * Places each numeric field's editor beside the field in the accessible tree and gives a field a
 * widget-less warning notice. FieldHostAccessible takes a container's stock children and puts each
 * field's editor interface right after that field. FieldWarningNotice keeps only a guarded pointer
 * to the field's widget and rereads the field through it on every query, so once the field is gone
 * it turns invalid and reports nothing. EditorBesideField tells the two layouts apart by the
 * container's interface type. WarningNoticeText builds the notice's name.
 */
#include "FieldAccessibleTree.h"

#include "FieldFacts.h"
#include "FieldWarningText.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

namespace {

class FieldHostAccessible : public nevik::ListedChildrenAccessible<QAccessibleWidget> {
public:
    FieldHostAccessible(QWidget *host, QAccessible::Role role) : ListedChildrenAccessible(host, role) {}

private:
    // Built afresh on each call, and childCount, child and indexOfChild all read it, so indices
    // count the inserted editors: children [label, field, button] become [label, field, editor,
    // button].
    QList<QAccessibleInterface *> children() const override
    {
        QList<QAccessibleInterface *> all;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
            all << c;
            // A null child or a child that is not a field adds nothing more.
            if (nevik::FieldFacts *field = c ? nevik::AsField(c->object()) : nullptr)
                all << QAccessible::queryAccessibleInterface(field->editor());
        }
        return all;
    }
};

// Lives in Qt's registry of accessible objects; the field may go first.
class FieldWarningNotice : public QAccessibleInterface {
public:
    // Keeps the widget rather than the FieldFacts pointer, so the QPointer goes null when the
    // widget is destroyed.
    explicit FieldWarningNotice(nevik::FieldFacts *field) : m_widget(field->fieldWidget()) {}

    // False once the field is gone, so Qt stops using the notice.
    bool isValid() const override { return field(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return field() ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_widget.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const nevik::FieldFacts *f = field();
        return f && t == QAccessible::Name ? nevik::WarningNoticeText(f) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    // Nothing of it shows on the screen; a pointer over the box finds the
    // field, not the notice.
    QRect rect() const override
    {
        const nevik::FieldFacts *f = field();
        // An empty rect at the box's top-left corner, in global coordinates.
        return f ? QRect(m_widget->mapToGlobal(f->boxRect().topLeft()), QSize()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const nevik::FieldFacts *f = field();
        s.invisible = !f || !f->isWarning();
        return s;
    }

private:
    // Null once the field is gone, and while it is being destroyed.
    nevik::FieldFacts *field() const { return nevik::AsField(m_widget.data()); }

    QPointer<QWidget> m_widget;
};

} // namespace

QAccessibleInterface *nevik::NewFieldHostAccessible(QWidget *host, QAccessible::Role role)
{
    return new FieldHostAccessible(host, role);
}

bool nevik::EditorBesideField(const QWidget *field)
{
    QWidget *host = field->parentWidget();
    // Only a FieldHostAccessible puts the editor beside the field, so the cast tells which
    // interface Qt holds for the container.
    return host && dynamic_cast<FieldHostAccessible *>(QAccessible::queryAccessibleInterface(host));
}

QAccessibleInterface *nevik::NewFieldWarningNotice(FieldFacts *field) { return new FieldWarningNotice(field); }

QString nevik::WarningNoticeText(const FieldFacts *field)
{
    const QString caption = field->editor()->accessibleName();
    // Without a caption, the name is the warning's words alone.
    return caption.isEmpty() ? OutsideUsualRange : caption + u' ' + OutsideUsualRange;
}
