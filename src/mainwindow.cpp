#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "eq/microphoneeqdialog.h"
#include "eq/musiceqdialog.h"
#include "mainview.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QThread>
#include <QTranslator>

#include <algorithm>

namespace {
const QString languageKey = QStringLiteral("language");
const char *const translationFiles[] = { ":/language/ch.qm", ":/language/en.qm" };
constexpr int translationCount = int(sizeof(translationFiles) / sizeof(translationFiles[0]));

// Where the forms' font is missing, its stand-in from the install step draws every
// script, so Latin texts get the same metrics on every machine instead of whatever
// sans font fontconfig happens to rank first.
void substituteFormFont()
{
    const QString standIn = QStringLiteral("WenQuanYi Micro Hei");
    for (const QString &family : { QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑") }) {
        if (!QFont::substitutes(family).contains(standIn))
            QFont::insertSubstitution(family, standIn);
    }
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    substituteFormFont();
    ui->setupUi(this);
    // The band editors read their band counts while the tabs are built.
    initData();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    mainView = new MainView(ui->centralWidget);
    stackedLayout = new QStackedLayout(ui->centralWidget);
    stackedLayout->setContentsMargins(0, 0, 0, 0);
    stackedLayout->addWidget(mainView);

    connect(mainView, &MainView::windowChange, this, &MainWindow::windowChange);
    connect(mainView, &MainView::titlePull, this, &MainWindow::titlePull);
    // Queued: the link object lives in its own thread, which is what lets it send the
    // sign-off while closeEvent waits.
    connect(this, &MainWindow::CommunicationWrite, CommunicationThread::instance(), &CommunicationThread::Write);
    connect(mainView, &MainView::ChangeLanguage, this, &MainWindow::LanguageChange);

    musicEqDialog = new MusicEQDialog(this);
    micEqDialog = new MicrophoneEQDialog(this);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::setTranslator(QTranslator *translator)
{
    this->translator = translator;
}

QString MainWindow::translationFile(int languageNumber)
{
    if (languageNumber < 0 || languageNumber >= translationCount)
        return QString();
    return QString::fromLatin1(translationFiles[languageNumber]);
}

QTranslator *MainWindow::installStartLanguage(QObject *owner)
{
    QString value;
    if (readSetting(settingsFilePath, languageKey, value))
        languageIndex = value.isNull() ? 1 : value.toInt(nullptr, 10);
    auto *startTranslator = new QTranslator(owner);
    const QString file = translationFile(languageIndex);
    if (!file.isEmpty() && startTranslator->load(file))
        QCoreApplication::installTranslator(startTranslator);
    return startTranslator;
}

void MainWindow::windowChange(int way)
{
    switch (way) {
    case 0:
        close();
        break;
    case 1:
        showMinimized();
        break;
    case 2:
        showMaximized();
        break;
    case 3:
        showNormal();
        break;
    default:
        break;
    }
}

void MainWindow::titlePull(QPoint pos)
{
    move(frameGeometry().topLeft() + pos);
}

void MainWindow::LanguageChange(int num)
{
    const QString file = translationFile(num);
    if (translator && !file.isEmpty() && translator->load(file))
        QCoreApplication::installTranslator(translator);
    writeSetting(settingsFilePath, languageKey, QString::number(num));
}

void MainWindow::retranslate()
{
    mainView->retranslate();
}

// Installing a translator sends every widget a language change; the texts set at run
// time are re-set from here, once for the whole interface.
void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    sendHostStateFrame(this, HostOffline);
    // The link thread sends the sign-off meanwhile. No interface event is handled during
    // the wait, so nothing else can reach the link first; the monotonic clock keeps the
    // wait whole across midnight and clock changes.
    const QDeadlineTimer deadline(closeWaitMs, Qt::PreciseTimer);
    while (!deadline.hasExpired())
        QThread::msleep(std::max<qint64>(1, deadline.remainingTime()));
    event->accept();
}

// Only a click answers: Cancel is the default button and there is no escape button.
bool MainWindow::confirmClose()
{
    QMessageBox box(QMessageBox::Information, QLabel::tr("系统"), QLabel::tr("\n你确定要退出系统？\n"),
                    QMessageBox::NoButton, this);
    QPushButton *ok = box.addButton(QLabel::tr("确定"), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(QLabel::tr("取消"), QMessageBox::ActionRole);
    box.setDefaultButton(cancel);
    box.exec();
    return box.clickedButton() == ok;
}
