#include "panelfixture.h"

#include "data/parameterimage.h"
#include "maincontrol.h"
#include "systemcontrol.h"
#include "support/filesizelimit.h"
#include "support/modalanswer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTranslator>

#include <unistd.h>

using namespace PanelTest;

namespace {
const QString notCreatedText = QStringLiteral("数据未保存：无法在此位置创建文件（文件夹不存在或没有写入权限）。");
const QString notWrittenText = QStringLiteral("数据未保存：写入失败（磁盘可能已满），原有文件未改动。");

// Offsets of a few values in the saved file.
constexpr int musicVolumeAt = 234;
constexpr int currentModeAt = 235;
constexpr int musicMaxVolumeAt = 236;
constexpr int micVolumeAt = 239;
constexpr int effectMaxVolumeAt = 246;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestMainControlFiles : public QObject
{
    Q_OBJECT

private:
    MainControl *panel = nullptr;
    QSignalSpy *sent = nullptr;
    QSignalSpy *refreshed = nullptr;
    QTemporaryDir *dir = nullptr;

    QString path(const QString &name) const { return dir->filePath(name); }

    // A save only reads the store and leaves busyFlag to whoever holds it; a recall is an
    // exchange and holds it while it runs.
    enum class Busy { LeftAlone, Held };

    // Runs action, answering the modal it opens; false if it opened none. Meanwhile
    // busyFlag must be as busy says, and afterwards as the action found it.
    template<typename Answer>
    bool withModal(Busy busy, Answer answer, const std::function<void()> &action)
    {
        const bool found = busyFlag;
        bool busyMeanwhile = !found;
        auto answered = answerNextModal([&](QWidget *modal) {
            busyMeanwhile = busyFlag;
            answer(modal);
        });
        action();
        if (!*answered)
            stopModalAnswers();
        else
            QTest::qVerify(busyMeanwhile == (busy == Busy::Held || found), "busyMeanwhile",
                           "busyFlag while the modal is open", __FILE__, __LINE__);
        QTest::qVerify(busyFlag == found, "busyFlag == found", "busyFlag as the operation found it", __FILE__,
                       __LINE__);
        return *answered;
    }

    // A 253-byte file of the current store with these values patched in.
    QByteArray fileWith(std::initializer_list<std::pair<int, int>> values)
    {
        QByteArray bytes = allDataToBytes();
        for (const auto &v : values)
            bytes[v.first] = char(v.second);
        return bytes;
    }

private slots:
    void init()
    {
        initData();
        resetStore();
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        panel = new MainControl;
        sent = new QSignalSpy(panel, &MainControl::CommunicationWrite);
        refreshed = new QSignalSpy(panel, &MainControl::refreshData);
    }
    void cleanup()
    {
        delete refreshed;
        delete sent;
        delete panel;
        delete dir;
    }

    // Save replaces a longer file with exactly the 253 bytes of the store, also while
    // another exchange is under way.
    void saveWritesTheStore_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("panel free") << false;
        QTest::newRow("exchange under way") << true;
    }
    void saveWritesTheStore()
    {
        QFETCH(bool, busy);
        busyFlag = busy;
        musicVolume = 33;
        micVolume = 21;
        musicMaxVolume = 70;
        effectMaxVolume = 64;
        const QString file = path(QStringLiteral("old.ov"));
        QVERIFY(writeFile(file, QByteArray(300, 'x')));
        Shown shown;
        QVERIFY(withModal(Busy::LeftAlone, [&](QWidget *m) { answerPrompt(m, true, &shown); }, [&] { panel->saveDataFile(file); }));
        QCOMPARE(shown.title, QStringLiteral("保存数据"));
        QCOMPARE(shown.text, QStringLiteral("数据保存完成"));
        const QByteArray saved = readFile(file);
        QCOMPARE(saved.size(), 253);
        QCOMPARE(int(saved.at(musicVolumeAt)), 33);
        QCOMPARE(int(saved.at(micVolumeAt)), 21);
        QCOMPARE(int(saved.at(musicMaxVolumeAt)), 70);
        QCOMPARE(int(saved.at(effectMaxVolumeAt)), 64);
        QVERIFY(sent->isEmpty());
    }

    // A save that cannot be completed says so and never tells of success; a file
    // already at that name stays byte for byte as it was, with nothing left beside it.
    void saveFailureKeepsOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<bool>("lockFolder");
        QTest::addColumn<int>("sizeLimit"); // bytes a file may grow to during the save; 0 no limit
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << QStringLiteral("missing/dir/a.ov") << false << false << 0 << notCreatedText;
        QTest::newRow("below /dev/full") << QStringLiteral("/dev/full/a.ov") << false << false << 0 << notCreatedText;
        QTest::newRow("disk limit, new file") << QStringLiteral("new.ov") << false << false << 100 << notWrittenText;
        QTest::newRow("disk limit, over an old file")
                << QStringLiteral("old.ov") << true << false << 100 << notWrittenText;
        // Root writes into any folder, so only another user sees this one fail.
        if (::geteuid() != 0)
            QTest::newRow("write-protected folder") << QStringLiteral("old.ov") << true << true << 0 << notCreatedText;
    }
    void saveFailureKeepsOldFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, oldFile);
        QFETCH(bool, lockFolder);
        QFETCH(int, sizeLimit);
        QFETCH(QString, message);
        const QString file = QDir::isAbsolutePath(target) ? target : path(target);
        const QByteArray old(300, 'x');
        if (oldFile)
            QVERIFY(writeFile(file, old));
        const QStringList before = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
        if (lockFolder)
            QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::ExeOwner));

        Shown shown;
        {
            FileSizeLimit limit(sizeLimit);
            QVERIFY(withModal(Busy::LeftAlone, [&](QWidget *m) { answerPrompt(m, true, &shown); }, [&] { panel->saveDataFile(file); }));
        }
        if (lockFolder)
            QVERIFY(QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(shown.title, QStringLiteral("保存数据"));
        QCOMPARE(shown.text, message);
        QCOMPARE(readFile(file), oldFile ? old : QByteArray());
        QCOMPARE(QFile::exists(file), oldFile);
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(sent->isEmpty());
    }

    // The failure reads in English as well.
    void saveFailureInEnglish()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/language/en.qm")));
        QCoreApplication::installTranslator(&english);
        Shown shown;
        QVERIFY(withModal(Busy::LeftAlone, [&](QWidget *m) { answerPrompt(m, true, &shown); },
                          [&] { panel->saveDataFile(path(QStringLiteral("missing/a.ov"))); }));
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(shown.title, QStringLiteral("Save Data"));
        QCOMPARE(shown.text,
                 QStringLiteral("Data not saved: cannot create the file (missing folder or no permission)."));
    }

    // Save, change the store, recall: the store comes back and goes to the unit whole;
    // the user mode, key shift and input stay as they are.
    void saveThenRecallRoundTrip()
    {
        musicVolume = 33;
        micMaxVolume = 60;
        effectPowerOnVolume = 12;
        subVolume = 17;
        eqChannels[ChannelMusic].gain[2] = 40;
        const QString file = path(QStringLiteral("round.ov"));
        Shown shown;
        QVERIFY(withModal(Busy::LeftAlone, [&](QWidget *m) { answerPrompt(m, true, &shown); }, [&] { panel->saveDataFile(file); }));
        const QByteArray saved = readFile(file);

        musicVolume = 1;
        micMaxVolume = 2;
        effectPowerOnVolume = 3;
        subVolume = 4;
        eqChannels[ChannelMusic].gain[2] = -50;
        currentMode = 6;
        musicKey = 2;
        musicInput = 0;
        QVERIFY(withModal(Busy::Held, [&](QWidget *m) { answerPrompt(m, true, &shown); }, [&] { panel->recallDataFile(file); }));
        QCOMPARE(shown.title, QStringLiteral("从电脑调用"));
        QCOMPARE(shown.text, QStringLiteral("参数导入完成！"));

        QCOMPARE(musicVolume, 33);
        QCOMPARE(micMaxVolume, 60);
        QCOMPARE(effectPowerOnVolume, 12);
        QCOMPARE(subVolume, 17);
        QCOMPARE(eqChannels[ChannelMusic].gain[2], 40.0f);
        QCOMPARE(currentMode, 6);
        QCOMPARE(musicKey, 2);
        QCOMPARE(musicInput, 0);
        QCOMPARE(recallBuffer, saved);
        QByteArray now = allDataToBytes();
        QCOMPARE(int(now.at(currentModeAt)), 6);
        now[currentModeAt] = saved.at(currentModeAt);
        QCOMPARE(now, saved);

        QCOMPARE(sent->count(), 1);
        QCOMPARE(sent->at(0).at(0).toByteArray(), QByteArray::fromHex("358213FE"));
        const QByteArray frame = sent->at(0).at(1).toByteArray();
        QCOMPARE(frame.left(8), QByteArray::fromHex("A56735393238FE13"));
        QCOMPARE(frame.size(), 8 + 254);
        QCOMPARE(int(quint8(frame.at(8 + musicVolumeAt))), 33);
        QCOMPARE(refreshed->count(), 1);
    }

    // A file of the wrong size is refused with its message and changes nothing.
    void recallBySize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("252") << 252 << false;
        QTest::newRow("253") << 253 << true;
        QTest::newRow("254, last byte ignored") << 254 << true;
        QTest::newRow("255") << 255 << false;
        QTest::newRow("1000") << 1000 << false;
    }
    void recallBySize()
    {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        QByteArray bytes = fileWith({ { musicVolumeAt, 44 }, { musicMaxVolumeAt, 66 }, { currentModeAt, 7 } });
        bytes = bytes.leftJustified(size, char(0x5A), true);
        const QString file = path(QStringLiteral("sized.ov"));
        QVERIFY(writeFile(file, bytes));
        recallBuffer = QByteArray("left over");
        const QByteArray before = allDataToBytes();

        Shown shown;
        QVERIFY(withModal(
            Busy::Held,
            [&](QWidget *m) {
                if (accepted)
                    answerPrompt(m, true, &shown);
                else
                    answerMessageBox(m, &shown);
            },
            [&] { panel->recallDataFile(file); }));
        if (!accepted) {
            QCOMPARE(shown.title, QString());
            QCOMPARE(shown.text, QStringLiteral("数据错误，请核对数据!"));
            QCOMPARE(allDataToBytes(), before);
            QVERIFY(recallBuffer.isEmpty());
            QVERIFY(sent->isEmpty());
            QCOMPARE(refreshed->count(), 0);
            return;
        }
        QCOMPARE(musicVolume, 44);
        QCOMPARE(musicMaxVolume, 66);
        QCOMPARE(currentMode, 0);
        QCOMPARE(recallBuffer, bytes);
        QCOMPARE(sent->count(), 1);
        QCOMPARE(refreshed->count(), 1);
    }

    // Recall only reads: a write-protected file is recalled, a missing one is refused
    // and not created.
    void recallReadsOnly()
    {
        const QString file = path(QStringLiteral("locked.ov"));
        QVERIFY(writeFile(file, fileWith({ { micVolumeAt, 9 } })));
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        Shown shown;
        QVERIFY(withModal(Busy::Held, [&](QWidget *m) { answerPrompt(m, true, &shown); }, [&] { panel->recallDataFile(file); }));
        QCOMPARE(micVolume, 9);

        const QString missing = path(QStringLiteral("missing.ov"));
        QVERIFY(withModal(Busy::Held, [&](QWidget *m) { answerMessageBox(m, &shown); }, [&] { panel->recallDataFile(missing); }));
        QCOMPARE(shown.text, QStringLiteral("数据错误，请核对数据!"));
        QVERIFY(!QFile::exists(missing));
    }

    // While another exchange is under way a recall is refused without a word: the file
    // is not read, the store and the unit keep what they hold and the panel stays busy.
    void recallRefusedWhileBusy()
    {
        const QString file = path(QStringLiteral("other.ov"));
        QVERIFY(writeFile(file, fileWith({ { musicVolumeAt, 44 } })));
        recallBuffer = QByteArray("left over");
        busyFlag = true;
        QVERIFY(!withModal(Busy::Held, [](QWidget *m) { qobject_cast<QDialog *>(m)->reject(); },
                           [&] { panel->recallDataFile(file); }));
        QCOMPARE(musicVolume, 0);
        QCOMPARE(recallBuffer, QByteArray("left over"));
        QVERIFY(sent->isEmpty());
        QCOMPARE(refreshed->count(), 0);
    }

    // The buttons ask for the name with the file dialogs; a cancelled dialog does nothing.
    // While another exchange is under way the recall button asks nothing.
    void buttonsAskForTheName()
    {
        const QString file = path(QStringLiteral("picked.ov"));
        QString caption, filter;
        Shown shown;
        auto answered = answerNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            filter = dialog->nameFilters().join(QLatin1Char(';'));
            answerNextModal([&](QWidget *m) { answerPrompt(m, true, &shown); });
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        panel->findChild<QPushButton *>(QStringLiteral("pushButton_save"))->click();
        QVERIFY(*answered);
        QCOMPARE(caption, QStringLiteral("保存数据"));
        QCOMPARE(filter, QStringLiteral("Olvex Files(*.ov)"));
        QCOMPARE(shown.text, QStringLiteral("数据保存完成"));
        QCOMPARE(readFile(file).size(), 253);
        QVERIFY(!busyFlag);

        QPushButton *recall = panel->findChild<QPushButton *>(QStringLiteral("pushButton_outDevice"));
        busyFlag = true; // a mode load in progress: the recall is not even asked for
        QVERIFY(!withModal(Busy::Held, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); },
                           [&] { recall->click(); }));
        busyFlag = false;
        QVERIFY(withModal(
            Busy::Held,
            [&](QWidget *modal) {
                caption = modal->windowTitle();
                qobject_cast<QDialog *>(modal)->reject();
            },
            [&] { recall->click(); }));
        QCOMPARE(caption, QStringLiteral("打开数据"));
        QVERIFY(sent->isEmpty());
        QCOMPARE(refreshed->count(), 0);
    }

    void systemSetOpensDialog()
    {
        bool modal = false;
        auto answered = answerNextModal([&](QWidget *w) {
            modal = w == panel->systemDialog() && w->isModal();
            qobject_cast<QDialog *>(w)->reject();
        });
        panel->findChild<QPushButton *>(QStringLiteral("pushButton_systemSet"))->click();
        QVERIFY(*answered);
        QVERIFY(modal);
    }
};

QTEST_MAIN(TestMainControlFiles)
#include "test_maincontrol_files.moc"
