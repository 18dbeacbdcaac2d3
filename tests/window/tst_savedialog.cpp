// The real save dialog in folders that hold files which block or lie when
// read: it must list them and answer at once, judging types by names only.

#include "SaveDialog.h"

#include <QtTest>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A dialog that blocks the window's thread never comes back to the test's
// timers: the watchdog ends the program with a message instead of letting
// it hang until CTest's limit.
class Watchdog {
public:
    explicit Watchdog(const char *what) : m_thread([this, what] {
        for (int i = 0; i < 200 && !m_done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!m_done) {
            std::fprintf(stderr, "FAIL: %s: the dialog froze for 10 s\n", what);
            std::_Exit(1);
        }
    }) {}
    ~Watchdog()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

struct Listing {
    bool opened = false;
    bool loaded = false;
    qint64 listedMs = -1;   // until every entry has its type
    QHash<QString, QString> types;
};

// Opens the save dialog, shows `folder` in it, waits (at most 5 s) until the
// folder is listed and each of `entries` has its type, then confirms `name`.
std::optional<QString> saveIn(const QString &folder, const QStringList &entries, const QString &name,
                              Listing &listing)
{
    QElapsedTimer clock;
    std::function<void()> poll;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, answer);
            return;
        }
        listing.opened = true;
        auto *model = dialog->findChild<QFileSystemModel *>();
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!model || !nameEdit) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            return;
        }
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [&](const QString &path) {
            if (QDir(path) == QDir(folder))
                listing.loaded = true;
        });
        clock.start();
        // Every entry shown, whatever its name.
        dialog->selectNameFilter(QStringLiteral("All files (*)"));
        dialog->setDirectory(folder);
        poll = [&, dialog, model, nameEdit] {
            // Only what the model has listed so far, never a lookup that
            // would make it invent a row.
            const QModelIndex root = model->index(model->rootPath());
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QString entry = model->data(model->index(row, 0, root)).toString();
                const QString type = model->data(model->index(row, 2, root)).toString();
                if (entries.contains(entry) && !type.isEmpty())
                    listing.types[entry] = type;
            }
            const bool all = listing.loaded && listing.types.size() == entries.size();
            if (all || clock.elapsed() > 5000) {
                listing.listedMs = all ? clock.elapsed() : -1;
                nameEdit->setText(name);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                return;
            }
            QTimer::singleShot(10, poll);
        };
        QTimer::singleShot(0, poll);
    };
    QTimer::singleShot(0, answer);
    return runSaveDialog(nullptr, {QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")},
                         QStringLiteral("Nevik antenna.txt"));
}

} // namespace

class TstSaveDialog : public QObject {
    Q_OBJECT

private slots:
    void answersAtOnceInHostileFolders_data();
    void answersAtOnceInHostileFolders();
    void typesComeFromNamesNotContents();

private:
    QTemporaryDir m_dir;
};

void TstSaveDialog::answersAtOnceInHostileFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("/proc, whose kmsg blocks a reading root") << QStringLiteral("/proc") << QStringList{"kmsg", "version"};

    // Qt lists no FIFO or device node (they are system entries), but the
    // folder around them must still come at once; the plain file beside them
    // has no name suffix, which is what makes a reading lookup open it.
    const QString dir = m_dir.filePath(QStringLiteral("nodes"));
    QDir().mkpath(dir);
    const QByteArray fifo = QFile::encodeName(dir + QStringLiteral("/pipe"));
    const QByteArray node = QFile::encodeName(dir + QStringLiteral("/kmsg"));
    // The kernel log as a node of its own: reading it waits for the next message.
    const bool made = (::mkfifo(fifo.constData(), 0600) == 0 || errno == EEXIST)
        && (::mknod(node.constData(), S_IFCHR | 0600, makedev(1, 11)) == 0 || errno == EEXIST);
    QFile plain(dir + QStringLiteral("/notes"));
    if (made && plain.open(QIODevice::WriteOnly))
        plain.write("plain words\n");
    QTest::newRow("a folder with a FIFO and a /dev node") << dir << (made ? QStringList{"notes"} : QStringList{});
}

void TstSaveDialog::answersAtOnceInHostileFolders()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, entries);
    if (::geteuid() != 0)
        QSKIP("only root can read /proc/kmsg and make device nodes; run the suite as root");
    QVERIFY2(!entries.isEmpty(), "could not make the FIFO and the device node");

    Watchdog watchdog(QTest::currentDataTag());
    Listing listing;
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> chosen = saveIn(folder, entries, QStringLiteral("out.txt"), listing);
    QVERIFY(listing.opened);
    QVERIFY2(listing.listedMs >= 0, qPrintable(QStringLiteral("listed: %1, typed: %2").arg(listing.loaded)
                                                   .arg(QStringList(listing.types.keys()).join(u' '))));
    QVERIFY2(listing.listedMs < 1000, qPrintable(QString::number(listing.listedMs)));
    QVERIFY(chosen);
    QCOMPARE(*chosen, QDir(folder).filePath(QStringLiteral("out.txt")));
}

void TstSaveDialog::typesComeFromNamesNotContents()
{
    // A picture's bytes under a name that says nothing: reading the file
    // would call it a PNG image.
    const QString dir = m_dir.filePath(QStringLiteral("names"));
    QDir().mkpath(dir);
    QFile png(dir + QStringLiteral("/picture"));
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    png.close();
    QFile text(dir + QStringLiteral("/notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();

    Watchdog watchdog("names");
    Listing listing;
    const std::optional<QString> chosen =
        saveIn(dir, {QStringLiteral("picture"), QStringLiteral("notes.txt")}, QStringLiteral("x"), listing);
    QVERIFY(chosen);
    QVERIFY2(listing.listedMs >= 0, "the types never came");
    QVERIFY2(!listing.types.value(QStringLiteral("picture")).contains(QStringLiteral("PNG")),
             qPrintable(listing.types.value(QStringLiteral("picture"))));
    QCOMPARE(listing.types.value(QStringLiteral("notes.txt")),
             QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment());
}

QTEST_MAIN(TstSaveDialog)
#include "tst_savedialog.moc"
