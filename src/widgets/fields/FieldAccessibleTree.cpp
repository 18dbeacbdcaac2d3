#include "FieldAccessibleTree.h"

#include "NumericAccessible.h"
#include "TNumIO2.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

namespace {

class FieldHostAccessible : public nevik::ListedChildrenAccessible<QAccessibleWidget> {
public:
    FieldHostAccessible(QWidget *host, QAccessible::Role role) : ListedChildrenAccessible(host, role) {}

private:
    QList<QAccessibleInterface *> children() const override
    {
        QList<QAccessibleInterface *> all;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
            all << c;
            if (auto *field = c ? qobject_cast<TNumIO2 *>(c->object()) : nullptr)
                all << QAccessible::queryAccessibleInterface(field->editor());
        }
        return all;
    }
};

// Lives in Qt's registry of accessible objects; the field may go first.
class FieldWarningNotice : public QAccessibleInterface {
public:
    explicit FieldWarningNotice(TNumIO2 *field) : m_field(field) {}

    bool isValid() const override { return !m_field.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_field ? m_field->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_field.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return m_field && t == QAccessible::Name ? nevik::WarningNoticeText(m_field) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    // Nothing of it shows on the screen; a pointer over the box finds the
    // field, not the notice.
    QRect rect() const override
    {
        return m_field ? QRect(m_field->mapToGlobal(m_field->boxRect().topLeft()), QSize()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_field || !m_field->isWarning();
        return s;
    }

private:
    QPointer<TNumIO2> m_field;
};

} // namespace

QAccessibleInterface *nevik::NewFieldHostAccessible(QWidget *host, QAccessible::Role role)
{
    return new FieldHostAccessible(host, role);
}

bool nevik::EditorBesideField(const TNumIO2 *field)
{
    QWidget *host = field->parentWidget();
    return host && dynamic_cast<FieldHostAccessible *>(QAccessible::queryAccessibleInterface(host));
}

QAccessibleInterface *nevik::NewFieldWarningNotice(TNumIO2 *field) { return new FieldWarningNotice(field); }

QString nevik::WarningNoticeText(const TNumIO2 *field)
{
    const QString caption = field->editor()->accessibleName();
    return caption.isEmpty() ? OutsideUsualRange : caption + u' ' + OutsideUsualRange;
}
