#include "NumericAccessible.h"

#include "FieldAccessibleTree.h"
#include "FieldFacts.h"
#include "FieldText.h"
#include "FieldWarningText.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessibleWidget>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// The field and its inner editor are editable exactly when the field is.
// Every reading below allows for a field being destroyed, which is seen as
// no field (null) by then: a client that asks without checking isValid()
// is answered as for a plain widget.
QAccessible::State withFieldEditability(QAccessible::State s, const nevik::FieldFacts *field)
{
    if (!field)
        return s;
    s.readOnly = field->ReadOnly();
    s.editable = !s.readOnly;
    return s;
}

// A number the text can hold without a fault; a number past any range reads
// as the infinity the parser gives.
QVariant fieldNumber(const nevik::FieldFacts *field)
{
    return field ? QVariant(double(nevik::ParseFieldNumber(field->text()))) : QVariant();
}

class TNumIO2Accessible : public nevik::ListedChildrenAccessible<QAccessibleWidget> {
public:
    explicit TNumIO2Accessible(QWidget *field) : ListedChildrenAccessible(field, QAccessible::EditableText) {}

    // A field being destroyed is seen as a widget only, no longer a field.
    bool isValid() const override { return QAccessibleWidget::isValid() && field(); }

    QString text(QAccessible::Text t) const override
    {
        const nevik::FieldFacts *field = this->field();
        if (!field)
            return QAccessibleWidget::text(t);
        if (t == QAccessible::Name)
            return nevik::SpokenText(field->LeftText(), field->text(), field->RightText());
        if (t == QAccessible::Value)
            return field->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        return withFieldEditability(QAccessibleWidget::state(), field());
    }

private:
    // The editor, unless it stands beside the field, then the warning notice.
    QList<QAccessibleInterface *> children() const override;

    nevik::FieldFacts *field() const { return nevik::AsField(widget()); }
};

// The inner editor, which holds the focus. It offers the text and the number
// to read, and the caret and the selection to move, but no editable-text
// interface and no writable value: those would change the text past the
// field's edit rule. A screen reader's user types through the keyboard, where
// the rule applies.
class FieldEditorAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleValueInterface {
public:
    explicit FieldEditorAccessible(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // A field being destroyed is seen as a widget only, no longer a field.
    bool isValid() const override { return QAccessibleWidget::isValid() && field(); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return edit()->text();
        if (t == QAccessible::Description)
            return nevik::FieldDescription(widget()->accessibleDescription(), field() && field()->isWarning());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = withFieldEditability(QAccessibleWidget::state(), field());
        s.selectableText = true;
        return s;
    }

    QAccessibleInterface *parent() const override
    {
        QWidget *f = widget()->parentWidget();
        return QAccessible::queryAccessibleInterface(nevik::EditorBesideField(f) ? f->parentWidget() : f);
    }

    // Text
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + edit()->selectionLength();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        const int n = characterCount();
        startOffset = qBound(0, startOffset, n);
        endOffset = qBound(0, endOffset, n);
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(qBound(0, position, characterCount())); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString t = edit()->text();
        startOffset = qBound(0, startOffset, int(t.size()));
        endOffset = endOffset < 0 ? int(t.size()) : qBound(startOffset, endOffset, int(t.size()));
        return t.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QString t = edit()->text();
        if (offset < 0 || offset >= t.size())
            return QRect();
        // The number stands centred in the editor on one line.
        const QFontMetrics fm(edit()->font());
        const QRect area = edit()->contentsRect();
        const int left = area.left() + (area.width() - fm.horizontalAdvance(t)) / 2;
        const QRect r(left + fm.horizontalAdvance(t.left(offset)), area.top() + (area.height() - fm.height()) / 2,
                      fm.horizontalAdvance(t.at(offset)), fm.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {} // the number always fits its box
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = -1;
        if (offset >= 0 && offset <= characterCount()) {
            *startOffset = 0;
            *endOffset = characterCount();
        }
        return QString();
    }

    // Value
    QVariant currentValue() const override { return fieldNumber(field()); }
    void setCurrentValue(const QVariant &) override {} // refused, see the class comment
    QVariant maximumValue() const override { return field() ? QVariant(field()->RangeHigh()) : QVariant(); }
    QVariant minimumValue() const override { return field() ? QVariant(field()->RangeLow()) : QVariant(); }
    QVariant minimumStepSize() const override
    {
        if (!field())
            return {};
        double step = 1;
        for (int i = 0; i < field()->FixPointDecPlaces(); ++i)
            step /= 10;
        return step;
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    nevik::FieldFacts *field() const { return nevik::AsField(widget()->parentWidget()); }
};

QAccessibleInterface *fieldAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TNumIO2"))
        return new TNumIO2Accessible(static_cast<QWidget *>(object));
    if (className == QLatin1String("QLineEdit") && nevik::AsField(object->parent()))
        return new FieldEditorAccessible(static_cast<QLineEdit *>(object));
    return nullptr;
}

// The announcers hang off their widget as children found by name.
const QString FieldAnnouncerName = QStringLiteral("nevik-field-announcer");
const QString LabelAnnouncerName = QStringLiteral("nevik-label-announcer");

template <class Announcer> Announcer *announcerOf(QObject *owner, const QString &name)
{
    return static_cast<Announcer *>(owner->findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
}

// Remembers what a field last told assistive tools about its warning, owns
// its warning notice, and knows when the editor's focus is on the move.
class FieldAnnouncer : public QObject {
public:
    explicit FieldAnnouncer(nevik::FieldFacts *field)
        : QObject(field->fieldWidget()), m_warning(field->isWarning()),
          m_notice(QAccessible::registerAccessibleInterface(nevik::NewFieldWarningNotice(field)))
    {
        setObjectName(FieldAnnouncerName);
        field->editor()->installEventFilter(this);
    }
    ~FieldAnnouncer() override { QAccessible::deleteAccessibleInterface(m_notice); }

    QAccessibleInterface *notice() const { return QAccessible::accessibleInterface(m_notice); }

    // The editor selects its text when the focus comes by key and drops the
    // selection when the focus leaves. A screen reader speaks every
    // selection change, even of an object that has no focus, and hears of
    // these before it hears of the focus; so it would speak the number
    // before the field that the focus presentation then names, reads and
    // describes. These changes are therefore kept from it; the focus
    // presentation says what is selected.
    bool focusMoving() const { return m_focusMoving; }

    bool m_warning;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // The whole move happens inside this event's delivery.
            m_focusMoving = true;
            QMetaObject::invokeMethod(this, [this] { m_focusMoving = false; }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QAccessible::Id m_notice;
    bool m_focusMoving = false;
};

// Holds back a label's announcements to one per interval.
class LabelAnnouncer : public QObject {
public:
    explicit LabelAnnouncer(QWidget *label) : QObject(label), m_label(label)
    {
        setObjectName(LabelAnnouncerName);
        m_timer.setSingleShot(true);
        // A coarse timer may fire a little early.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(nevik::LabelAnnounceIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_pending)
                send();
        });
    }

    void changed()
    {
        if (m_timer.isActive())
            m_pending = true;
        else
            send();
    }

private:
    void send()
    {
        m_pending = false;
        m_timer.start();
        QAccessibleEvent event(m_label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }

    QWidget *m_label;
    QTimer m_timer;
    bool m_pending = false;
};

QList<QAccessibleInterface *> TNumIO2Accessible::children() const
{
    QList<QAccessibleInterface *> all;
    if (field() && !nevik::EditorBesideField(widget()))
        all << QAccessible::queryAccessibleInterface(field()->editor());
    if (auto *announcer = announcerOf<FieldAnnouncer>(widget(), FieldAnnouncerName); announcer && announcer->notice())
        all << announcer->notice();
    return all;
}

// In front of the platform's bridge: drops a field editor's selection
// changes while its focus moves (see FieldAnnouncer), passes all else on.
QAccessible::UpdateHandler platformUpdate = nullptr;

void fieldAwareUpdate(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextSelectionChanged) {
        QObject *edit = event->object();
        nevik::FieldFacts *field = edit ? nevik::AsField(edit->parent()) : nullptr;
        auto *announcer = field && edit == field->editor()
                              ? announcerOf<FieldAnnouncer>(field->fieldWidget(), FieldAnnouncerName)
                              : nullptr;
        if (announcer && announcer->focusMoving())
            return;
    }
    if (platformUpdate)
        platformUpdate(event);
    else if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->notifyAccessibilityUpdate(event);
}

} // namespace

void nevik::InstallFieldAccessibility()
{
    static const bool installed = (QAccessible::installFactory(fieldAccessible),
                                   platformUpdate = QAccessible::installUpdateHandler(fieldAwareUpdate), true);
    Q_UNUSED(installed);
}

void nevik::AnnounceFieldChanges(FieldFacts *field)
{
    QWidget *widget = field->fieldWidget();
    if (announcerOf<FieldAnnouncer>(widget, FieldAnnouncerName))
        return;
    new FieldAnnouncer(field);
    // The editor reports its own text changes; the number and the outer
    // object's name, which shows it, change with them.
    QObject::connect(field->editor(), &QLineEdit::textChanged, widget, [field, widget] {
        QAccessibleValueChangeEvent value(field->editor(), fieldNumber(field));
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent name(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    });
}

void nevik::AnnounceFieldWarning(FieldFacts *field, bool warning)
{
    auto *announcer = announcerOf<FieldAnnouncer>(field->fieldWidget(), FieldAnnouncerName);
    if (!announcer || announcer->m_warning == warning)
        return;
    announcer->m_warning = warning;
    // No state of the accessibility bridge says "invalid entry", so the
    // description carries the warning.
    QAccessibleEvent event(field->editor(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    // A screen reader does not speak that description's change (the bridge
    // sends it without the text), but it speaks a notification as it
    // shows. It shows once the edit's own events are out, so that what the
    // reader says of the edit does not cut it off.
    if (!warning) {
        if (QAccessibleInterface *notice = announcer->notice()) {
            QAccessibleEvent hide(notice, QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&hide);
        }
        return;
    }
    QMetaObject::invokeMethod(
        announcer,
        [announcer] {
            QAccessibleInterface *notice = announcer->notice();
            if (!notice || !announcer->m_warning)
                return;
            QAccessibleEvent show(notice, QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&show);
        },
        Qt::QueuedConnection);
}

void nevik::AnnounceLabelValue(QWidget *label)
{
    auto *announcer = announcerOf<LabelAnnouncer>(label, LabelAnnouncerName);
    if (!announcer)
        announcer = new LabelAnnouncer(label);
    announcer->changed();
}

QString nevik::SpokenText(const QString &caption, const QString &number, const QString &unit)
{
    QStringList parts;
    for (const QString &part : {caption, number, unit}) {
        const QString words = part.simplified();
        if (!words.isEmpty())
            parts << words;
    }
    return parts.join(QLatin1Char(' '));
}
