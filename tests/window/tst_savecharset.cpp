// Save values in a locale whose charset cannot hold every character of the
// memo: a question says what would be lost before anything is written, and
// Cancel leaves everything as it was. UTF-8 holds everything and never asks;
// the exports carry their own encoding and never ask either.

#include "Unit1.h"

#include <QtTest>
#include <QPlainTextEdit>
#include <QPushButton>

#include <clocale>
#include <optional>

namespace {

// What an existing file holds before the save; a cancelled save must leave it byte for byte, CRLF
// line ends included.
const QByteArray previous = "previous list\r\n1.0;2.0\r\n";

// A locale made from the system's sources for the test, since a machine
// seldom has these installed; name -> charset.
const QList<std::pair<QByteArray, QByteArray>> madeLocales = {
    {"ru_RU.KOI8-R", "KOI8-R"}, {"de_DE.ISO-8859-1", "ISO-8859-1"}, {"ja_JP.EUC-JP", "EUC-JP"}};

// Answers the save and export file dialogs with fileName and exportName (nullopt means cancelled).
// It records each save-anyway question, answers it with saveAnyway, and collects error texts.
class TestWindow : public TfrmMain {
public:
    std::optional<QString> fileName;
    std::optional<QString> exportName;
    bool saveAnyway = false;
    QStringList questions;
    QStringList errors;

protected:
    std::optional<QString> askSaveFileName() override { return fileName; }
    std::optional<QString> askExportFileName(const QStringList &, const QString &) override { return exportName; }
    bool askSaveAnyway(const QString &question) override
    {
        questions << question;
        return saveAnyway;
    }
    void showErrorBox(const QString &text) override { errors << text; }
};

// The file's bytes, or "<missing>" when it cannot be opened; that value matches no expected
// content in the tables.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds the expected question: singular or plural wording, the charset name, the sample in
// parentheses, then the question itself. For example, lossOf(1, "KOI8-R", "€") gives "1 character
// of the list cannot be written in the charset KOI8-R and would be saved as "?" (€)." followed by
// a blank line and "Save anyway?".
QString lossOf(int count, const char *charset, const QString &sample)
{
    const QString what = count == 1
        ? QStringLiteral("1 character of the list cannot be written in the charset %1 and would be saved as \"?\"")
              .arg(QLatin1String(charset))
        : QStringLiteral("%1 characters of the list cannot be written in the charset %2 and would each be saved "
                         "as \"?\"")
              .arg(count)
              .arg(QLatin1String(charset));
    return what + QStringLiteral(" (%1).\n\nSave anyway?").arg(sample);
}

} // namespace

class TstSaveCharset : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveValues_data();
    void saveValues();
    void exportsNeverAsk();

private:
    bool useLocale(const QByteArray &name);

    // Folder where initTestCase writes the made locales; LOCPATH points here while one loads.
    QTemporaryDir m_locales;
    QHash<QByteArray, QString> m_unmade; // locale -> why it could not be made
    // A fresh folder for each test function or row, made in init and deleted in cleanup.
    QTemporaryDir *m_dir = nullptr;
};

// Each locale that cannot be made is recorded with a reason instead of failing, and its tests
// skip. Only C.UTF-8 must load.
void TstSaveCharset::initTestCase()
{
    QVERIFY(m_locales.isValid());
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    for (const auto &[name, charset] : madeLocales) {
        if (localedef.isEmpty()) {
            m_unmade.insert(name, QStringLiteral("localedef is not installed"));
            continue;
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The input name is the part before the dot (e.g. "ru_RU"); the output is named after the
        // full locale name, so setlocale finds it under LOCPATH.
        p.start(localedef, {QStringLiteral("-f"), QString::fromLatin1(charset), QStringLiteral("-i"),
                            QString::fromLatin1(name.left(name.indexOf('.'))),
                            m_locales.filePath(QString::fromLatin1(name))});
        // Exit code 1 only reports warnings.
        const bool ran = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 1;
        // A locale that was built but still does not load also counts as unmade, with localedef's
        // merged output as the reason.
        if (!ran || !useLocale(name))
            m_unmade.insert(name, QStringLiteral("localedef could not make it (the locales package has its "
                                                 "sources): %1")
                                      .arg(QString::fromLocal8Bit(p.readAll()).trimmed()));
    }
    // Leaves the process in C.UTF-8 after trying each made locale.
    QVERIFY(useLocale("C.UTF-8"));
}

void TstSaveCharset::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TstSaveCharset::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
    // Back to C.UTF-8, so a row's locale does not carry over into the next.
    std::setlocale(LC_ALL, "C.UTF-8");
}

bool TstSaveCharset::useLocale(const QByteArray &name)
{
    // LOCPATH replaces the system's locale folders, so it is set only while
    // a made locale loads.
    const bool made = name != "C.UTF-8";
    if (made)
        qputenv("LOCPATH", QFile::encodeName(m_locales.path()));
    // setlocale returns null when the locale cannot be loaded.
    const bool loaded = std::setlocale(LC_ALL, name.constData()) != nullptr;
    qunsetenv("LOCPATH");
    return loaded;
}

void TstSaveCharset::saveValues_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("saveAnyway");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<QByteArray>("file");   // after the save; empty: no file

    // Latin-1 signs, Cyrillic, two kanji and one character outside the Basic Multilingual Plane;
    // each charset below keeps a different part of it.
    const QString mixed = QStringLiteral("\u00c5\u00b0\u00b5\u20ac \u041f\u0440\u0438\u0432\u0435\u0442 "
                                         "\u65e5\u672c \U0001F600");
    // Six characters are lost in KOI8-R; the degree sign and the Cyrillic fit, so they are missing
    // from the sample, which separates the lost characters by spaces.
    const QString mixedLoss = lossOf(6, "KOI8-R", QStringLiteral("\u00c5 \u00b5 \u20ac \u65e5 \u672c \U0001F600"));
    // Each lost character is written as one '?', and the line ends in CRLF.
    const QByteArray koi8Mixed = "?\x9c?? \xf0\xd2\xc9\xd7\xc5\xd4 ?? ?\r\n";

    QTest::newRow("KOI8-R: six characters lost, cancelled: the old file stays")
        << QByteArray("ru_RU.KOI8-R") << mixed << true << false << mixedLoss << previous;
    QTest::newRow("KOI8-R: cancelled before a new file: none is made")
        << QByteArray("ru_RU.KOI8-R") << mixed << false << false << mixedLoss << QByteArray();
    QTest::newRow("KOI8-R: six characters lost, saved anyway")
        << QByteArray("ru_RU.KOI8-R") << mixed << true << true << mixedLoss << koi8Mixed;
    QTest::newRow("KOI8-R: one character lost, said in the singular")
        << QByteArray("ru_RU.KOI8-R") << QStringLiteral("5 \u20ac\n7,5") << true << true
        << lossOf(1, "KOI8-R", QStringLiteral("\u20ac")) << QByteArray("5 ?\r\n7,5\r\n");
    // Two occurrences of the euro sign count as 2, but the sample lists it once.
    QTest::newRow("KOI8-R: a character lost twice counts twice, shown once")
        << QByteArray("ru_RU.KOI8-R") << QStringLiteral("\u20ac;\u20ac") << true << true
        << lossOf(2, "KOI8-R", QStringLiteral("\u20ac")) << QByteArray("?;?\r\n");
    QTest::newRow("KOI8-R: Cyrillic and the degree sign fit: no question")
        << QByteArray("ru_RU.KOI8-R") << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 1,5\u00b0") << true
        << false << QString() << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4 1,5\x9c\r\n");

    QTest::newRow("ISO-8859-1: euro sign and Cyrillic lost")
        << QByteArray("de_DE.ISO-8859-1") << QStringLiteral("\u00c5\u00b0\u00b5\u20ac \u041f\u0440\u0438\u0432\u0435\u0442")
        << true << true
        << lossOf(7, "ISO-8859-1", QStringLiteral("\u20ac \u041f \u0440 \u0438 \u0432 \u0435 \u0442"))
        << QByteArray("\xc5\xb0\xb5? ??????\r\n");
    // Ten different lost characters; the sample shows the first eight and then an ellipsis.
    QTest::newRow("ISO-8859-1: more different characters than the box shows")
        << QByteArray("de_DE.ISO-8859-1")
        << QStringLiteral("\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437\u0438\u0439") << true << false
        << lossOf(10, "ISO-8859-1",
                  QStringLiteral("\u0430 \u0431 \u0432 \u0433 \u0434 \u0435 \u0436 \u0437 \u2026"))
        << previous;
    QTest::newRow("ISO-8859-1: Latin-1 text fits: no question")
        << QByteArray("de_DE.ISO-8859-1") << QStringLiteral("\u00c5\u00b0\u00b5 \u00fc \u00bd") << true << false
        << QString() << QByteArray("\xc5\xb0\xb5 \xfc \xbd\r\n");

    QTest::newRow("EUC-JP: euro, micro sign and emoji lost")
        << QByteArray("ja_JP.EUC-JP")
        << QStringLiteral("\u65e5\u672c \u20ac \u00b5 \U0001F600 \u041f") << true << true
        << lossOf(3, "EUC-JP", QStringLiteral("\u20ac \u00b5 \U0001F600"))
        << QByteArray("\xc6\xfc\xcb\xdc ? ? ? \xa7\xb1\r\n");
    QTest::newRow("EUC-JP: kanji, Cyrillic, A ring and u umlaut fit: no question")
        << QByteArray("ja_JP.EUC-JP") << QStringLiteral("\u65e5\u672c \u041f \u00c5\u00fc") << true << false
        << QString() << QByteArray("\xc6\xfc\xcb\xdc \xa7\xb1 \x8f\xaa\xa9\x8f\xab\xe4\r\n");

    // A UTF-8 save starts with the byte-order mark and asks nothing.
    QTest::newRow("UTF-8: holds everything, never asks")
        << QByteArray("C.UTF-8") << mixed << true << false << QString()
        << QByteArray("\xEF\xBB\xBF") + mixed.toUtf8() + "\r\n";
}

void TstSaveCharset::saveValues()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, memo);
    QFETCH(bool, existing);
    QFETCH(bool, saveAnyway);
    QFETCH(QString, question);
    QFETCH(QByteArray, file);

    // Rows for a locale that could not be made are skipped, with the reason, instead of failing.
    if (m_unmade.contains(locale))
        QSKIP(qPrintable(QStringLiteral("no %1 locale: %2").arg(QString::fromLatin1(locale), m_unmade.value(locale))));
    QVERIFY(useLocale(locale));

    const QString path = m_dir->filePath(QStringLiteral("list.txt"));
    // An existing file is written first, so a cancel can be checked to leave it as it was.
    if (existing) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(previous) == previous.size());
    }
    TestWindow w;
    w.memo->setPlainText(memo);
    w.fileName = path;
    w.saveAnyway = saveAnyway;
    // The name offered before the click must stay unchanged unless the file is actually written.
    const QString offeredBefore = w.saveFileName();
    QTest::mouseClick(w.Button2, Qt::LeftButton);

    QCOMPARE(w.errors, QStringList());
    QCOMPARE(w.questions, question.isEmpty() ? QStringList() : QStringList{question});
    // Hidden files are listed too, so any leftover file fails the check; only list.txt, or
    // nothing, may be in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             file.isEmpty() ? QStringList() : QStringList{QStringLiteral("list.txt")});
    if (!file.isEmpty())
        QCOMPARE(contents(path), file);
    // The name offered next time changes only when something was saved: either no question was
    // asked, or it was answered yes.
    const bool saved = question.isEmpty() || saveAnyway;
    QCOMPARE(w.saveFileName(), saved ? path : offeredBefore);
}

void TstSaveCharset::exportsNeverAsk()
{
    // Under KOI8-R, with a memo that charset cannot hold, the SVG and DXF exports must write
    // without any question. Their contents are checked only by the XML declaration and an
    // LWPOLYLINE entry.
    const QByteArray locale = "ru_RU.KOI8-R";
    if (m_unmade.contains(locale))
        QSKIP(qPrintable(QStringLiteral("no %1 locale: %2").arg(QString::fromLatin1(locale), m_unmade.value(locale))));
    QVERIFY(useLocale(locale));
    TestWindow w;
    w.memo->setPlainText(QStringLiteral("\u20ac \u65e5\u672c"));
    const QString svg = m_dir->filePath(QStringLiteral("outline.svg"));
    const QString dxf = m_dir->filePath(QStringLiteral("outline.dxf"));
    w.exportName = svg;
    w.rcExportSvgClick();
    w.exportName = dxf;
    w.rcExportDxfClick();
    QCOMPARE(w.questions, QStringList());
    QVERIFY(contents(svg).startsWith("<?xml"));
    QVERIFY(contents(dxf).contains("LWPOLYLINE"));
}

QTEST_MAIN(TstSaveCharset)
#include "tst_savecharset.moc"
