/*
 * Checks reading and writing one key in the [config] group of an ini file. The init() slot runs
 * before every test function and data row and gives each a new temporary directory, so no case
 * sees the files of another. The cases tell apart three results: refused arguments, a missing key
 * and a stored value.
 */
#include "data/settingsfile.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void emptyArgumentsTouchNothing_data();
    void emptyArgumentsTouchNothing();
    void reads_data();
    void reads();
    void writeReachesTheFileAndReadsBack();

private:
    QScopedPointer<QTemporaryDir> dir;
    QString path(const QString &name) const { return dir->filePath(name); }
};

void TestSettingsFile::init()
{
    // Replacing the pointer deletes the previous QTemporaryDir, and its directory on disk goes
    // with it.
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
}

void TestSettingsFile::emptyArgumentsTouchNothing_data()
{
    QTest::addColumn<bool>("emptyPath");
    QTest::addColumn<bool>("emptyKey");
    QTest::newRow("empty key") << false << true;
    QTest::newRow("empty path") << true << false;
}

void TestSettingsFile::emptyArgumentsTouchNothing()
{
    QFETCH(bool, emptyPath);
    QFETCH(bool, emptyKey);
    const QString file = emptyPath ? QString() : path(QStringLiteral("user.ini"));
    const QString key = emptyKey ? QString() : QStringLiteral("language");
    QString value = QStringLiteral("stale");
    QVERIFY(!readSetting(file, key, value));
    QVERIFY(value.isEmpty());
    // Refused arguments leave the value empty but not null; null is kept for a missing key, as in
    // reads().
    QVERIFY(!value.isNull());
    QVERIFY(!writeSetting(file, key, QStringLiteral("1")));
    QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
}

void TestSettingsFile::reads_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("expected");   // null: the key is missing
    QTest::newRow("language 1") << QByteArray("[config]\nlanguage=1\n") << QStringLiteral("1");
    QTest::newRow("language 0") << QByteArray("[config]\nlanguage=0\n") << QStringLiteral("0");
    QTest::newRow("no config group") << QByteArray("[other]\nlanguage=1\n") << QString();
    QTest::newRow("no file") << QByteArray() << QString();
    QTest::newRow("not a number") << QByteArray("[config]\nlanguage=en\n") << QStringLiteral("en");
}

void TestSettingsFile::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("user.ini"));
    // The end of this scope closes the file, so its content is on disk before readSetting opens
    // it.
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString value = QStringLiteral("stale");
    // A missing file or key still counts as a successful read: the result is true and the value
    // becomes null.
    QVERIFY(readSetting(file, QStringLiteral("language"), value));
    QCOMPARE(value, expected);
    // QString treats null and empty as equal in ==, so only this line tells them apart.
    QCOMPARE(value.isNull(), expected.isNull());
}

void TestSettingsFile::writeReachesTheFileAndReadsBack()
{
    // The settings file lives in a folder the first write has to create.
    const QString file = path(QStringLiteral("translations/user.ini"));
    QVERIFY(writeSetting(file, QStringLiteral("language"), QStringLiteral("1")));
    QFile f(file);
    // Looks at the raw text, so that a wrong group or key name shared by readSetting and
    // writeSetting would still show.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY2(text.contains("[config]") && text.contains("language=1"), text.constData());
    QString value;
    QVERIFY(readSetting(file, QStringLiteral("language"), value));
    QCOMPARE(value, QStringLiteral("1"));
    QVERIFY(writeSetting(file, QStringLiteral("language"), QStringLiteral("0")));
    QVERIFY(readSetting(file, QStringLiteral("language"), value));
    QCOMPARE(value, QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
