#include "SaveDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSettings>

#include <new>

namespace {

// Qt's own save dialog rewrites the name's suffix when the user picks
// another filter; the name must stay exactly as it stood, typed or picked
// from the list. Every pick starts with an input event on the filter box,
// before which the name is noted; the pick's activation, which reaches this
// object after the dialog's own rewrite, puts it back.
class NameKeeper : public QObject {
public:
    NameKeeper(QComboBox *types, QLineEdit *name) : QObject(types), m_name(name)
    {
        types->installEventFilter(this);
        connect(types, &QComboBox::activated, this, [this] {
            if (m_name->text() != m_before)
                m_name->setText(m_before);
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            m_before = m_name->text();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *m_name;
    QString m_before;
};

// Qt's file model asks for every listed file's icon and type on the window's
// thread, and by default guesses them by reading the file: a file that
// blocks on read (/proc/kmsg for root, a hung network mount) freezes the
// dialog for good. Names alone answer at once.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        const QMimeType mime = byName(info);
        const QIcon fallback = QFileIconProvider::icon(File);
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), fallback));
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // drive, folder, link or unknown: no lookup
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType byName(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_types;
};

// Qt's file dialog reads its history, last folder and layout from the
// user's QtProject.conf when it opens and writes them back when it closes.
// The program keeps nothing on disk: the window remembers the last name and
// folder for the program's life. Settings of the user's scope therefore go
// below /dev/null, where no folder and so no file can ever be made, for
// root too; reading there finds nothing and writing fails without a word.
void keepSettingsOffDisk()
{
    static const bool once = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
        return true;
    }();
    (void)once;
}

} // namespace

std::optional<QString> runSaveDialog(QWidget *parent, const QStringList &filters, const QString &name)
{
    keepSettingsOffDisk();
    NameOnlyIconProvider icons; // outlives the dialog, which only borrows it
    std::optional<QFileDialog> dialog;
    try {
        dialog.emplace(parent);
    } catch (const std::bad_alloc &) {
        return std::nullopt; // no dialog, no save, nothing to report
    }
    dialog->setIconProvider(&icons);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Filters say "*" and not "*.*": on Linux "*.*" hides every name without a dot.
    dialog->setNameFilters(filters);
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.constFirst());
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(name);

    if (auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            new NameKeeper(types, nameEdit);
    }

    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}
