/*
 * Checks the resources built into the program, read through ":/" paths: pictures must decode and
 * show something, the icon font must have outlines for the characters tested, and the compiled
 * translations must give the expected texts. The last case also reads the translation sources from
 * VORLUNE_LANGUAGE_DIR on disk and looks up their messages in the compiled files, which ties the
 * two forms together.
 */
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
using MessageKey = QPair<QString, QString>; // context, source

// Collects the messages of a .ts file as pairs of context and source text. A file that cannot be
// opened gives an empty set, so the caller has to check the size.
QSet<MessageKey> tsMessages(const QString &path)
{
    QSet<MessageKey> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    QXmlStreamReader xml(&file);
    QString context;
    // atEnd also becomes true on a parse error, so a damaged file yields just the messages read up
    // to that point.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name comes before its messages, so it applies to each source text until the
        // next name. The same text under two contexts makes two keys.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            keys.insert({ context, xml.readElementText() });
    }
    return keys;
}
} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        const char *names[] = { "on.png", "off.png", "hover.png", "error1.png", "devices1.png",
                                "devices2.png", "devices3.png", "devices4.png", "mute1.png", "mute2.png",
                                "EQPass1.png", "EQPass2.png", "phase1.png", "phase2.png", "white_min.png",
                                "white_max.png", "white_restore.png", "white_close.png", "black_min.png",
                                "black_max.png", "black_restore.png", "black_close.png", "logo.ico" };
        // The file name doubles as the row name: "on.png" is loaded from ":/Image/img/on.png".
        for (const char *name : names)
            QTest::newRow(name) << QStringLiteral(":/Image/img/") + QLatin1String(name);
    }
    void pictures()
    {
        QFETCH(QString, path);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // Something is drawn: not every pixel is transparent.
        bool drawn = false;
        // Both loops stop at the first pixel with any opacity. A picture without an alpha channel
        // reads as opaque, so its first pixel settles it.
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        }
        QVERIFY(drawn);
    }

    void iconFontGlyphs()
    {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/form/form/iconfont.ttf"));
        QVERIFY(id != -1);
        QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());
        QFile file(QStringLiteral(":/form/form/iconfont.ttf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // QRawFont stands for this one file. A QFont could fill a missing glyph from another
        // installed font and hide the gap.
        const QRawFont font(file.readAll(), 16);
        QVERIFY(font.isValid());
        for (uint code : { 0xE60Eu, 0xE54Bu, 0xE614u, 0xE73Cu, 0xE67Bu }) {
            QVERIFY2(font.supportsCharacter(code), qPrintable(QString::number(code, 16)));
            const QVector<quint32> glyphs = font.glyphIndexesForString(QString(QChar(code)));
            // A character can be mapped to a glyph that draws nothing, so the outline is checked
            // as well.
            QVERIFY(!font.pathForGlyph(glyphs.value(0)).isEmpty());
        }
    }

    // The same text can read differently by context, and the Chinese file has its own
    // changes; a message missing from a file shows as written.
    void translations_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en QLabel music") << "en" << "QLabel" << "音乐" << "Music";
        QTest::newRow("en panel music") << "en" << "MainControl" << "音乐" << "MUS";
        QTest::newRow("en tab form") << "en" << "MainView" << "环绕" << "SUR";
        QTest::newRow("en close text") << "en" << "QLabel" << "\n你确定要退出系统？\n"
                                       << "\nWhether to exit the program!\n";
        // The blanks are part of the key and of the result; trimming either side would break the
        // lookup or the comparison.
        QTest::newRow("en leading blanks") << "en" << "QLabel" << "     设备连接完成！"
                                           << "     Device connection complete!";
        QTest::newRow("en mic caption") << "en" << "QLabel" << "话筒反馈：" << "MIC-FBX:";
        QTest::newRow("en mic form") << "en" << "Microphone" << "话筒反馈：" << "MIC-FBS:";
        QTest::newRow("en effect form") << "en" << "Effect" << "混响低切：" << "Echo-HP:";
        QTest::newRow("en effect caption") << "en" << "QLabel" << "效果模式：" << "Eff-Mode: ";
        // QTranslator returns an empty string for a message it does not hold. Falling back to the
        // source text is done by QCoreApplication::translate, not here.
        QTest::newRow("en no filter entry") << "en" << "MainControl" << "Olvex Files(*.ov)" << "";
        QTest::newRow("ch restore") << "ch" << "QLabel" << "恢复成功！" << "恢复成功呢！";
        QTest::newRow("ch effect form") << "ch" << "Effect" << "混响低切：" << "回声低切：";
        QTest::newRow("ch same text") << "ch" << "QLabel" << "确定" << "确定";
    }
    void translations()
    {
        QFETCH(QString, file);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/language/%1.qm").arg(file)));
        // Asked directly instead of being installed in the application, so no other translator can
        // supply the answer.
        QCOMPARE(translator.translate(context.toUtf8(), source.toUtf8()), shown);
    }

    // Both files hold the same messages, and every one of them is translated.
    void filesAgree()
    {
        const QString dir = QStringLiteral(VORLUNE_LANGUAGE_DIR);
        const QSet<MessageKey> ch = tsMessages(dir + QStringLiteral("/ch.ts"));
        const QSet<MessageKey> en = tsMessages(dir + QStringLiteral("/en.ts"));
        // Two files that could not be read would give two equal empty sets and pass the next
        // comparison.
        QVERIFY(ch.size() > 100);
        QCOMPARE(ch, en);
        for (const char *file : { "ch", "en" }) {
            QTranslator translator;
            QVERIFY(translator.load(QStringLiteral(":/language/%1.qm").arg(QLatin1String(file))));
            // The sets were just found equal, so going through one covers both languages.
            for (const MessageKey &key : en) {
                QVERIFY2(!translator.translate(key.first.toUtf8(), key.second.toUtf8()).isEmpty(),
                         qPrintable(QLatin1String(file) + QLatin1Char(' ') + key.first + QLatin1Char(' ')
                                    + key.second));
            }
        }
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
