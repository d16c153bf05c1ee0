/*
 * Turns clicks and drags on a custom title bar into signals and leaves acting on them to the
 * receiver. The maximise button and a double click share one slot, where shownState decides
 * whether to ask for maximise or restore. A drag runs from press through move to release, with
 * lastX and lastY as its anchor.
 */
#include "title.h"
#include "ui_title.h"

#include "connect/communicationthread.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>

namespace {
constexpr QSize buttonIconSize(20, 15);
constexpr QSize logoIconSize(23, 17);
constexpr int stateNormal = 3;
constexpr int stateMaximised = 2;
} // namespace

Title::Title(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Title)
{
    // Must come first: it creates the widgets used below and connects slots such as
    // on_pushButton_Min_clicked by name, so renaming that slot would lose the click without a
    // compile error.
    ui->setupUi(this);
    // The bar shows the short version in every language; it has no language handling.
    ui->label_Versions->setText(QStringLiteral("Vorlune") + QStringLiteral(" V5.1_ChEn_v2"));
    connect(ui->pushButton_Img, &MyButton::execClose, this, &Title::on_pushButton_Close_clicked);
    connect(this, &Title::CommunicationWrite, CommunicationThread::instance(), &CommunicationThread::Write);

    minPixmap.load(QStringLiteral(":/Image/img/white_min.png"));
    maxPixmap.load(QStringLiteral(":/Image/img/white_max.png"));
    closePixmap.load(QStringLiteral(":/Image/img/white_close.png"));
    restorePixmap.load(QStringLiteral(":/Image/img/white_restore.png"));
    logoPixmap.load(QStringLiteral(":/Image/img/logo.ico"));
    setButtonIcon(ui->pushButton_Min, minPixmap, buttonIconSize);
    setButtonIcon(ui->pushButton_Max, maxPixmap, buttonIconSize);
    setButtonIcon(ui->pushButton_Close, closePixmap, buttonIconSize);
    setButtonIcon(ui->pushButton_Img, logoPixmap, logoIconSize);
}

Title::~Title()
{
    delete ui;
}

void Title::setButtonIcon(QPushButton *button, const QPixmap &pixmap, QSize size)
{
    button->setIcon(pixmap);
    button->setIconSize(size);
    button->setFlat(true);
}

void Title::on_pushButton_Min_clicked()
{
    emit windowChange(1);
}

void Title::on_pushButton_Max_clicked()
{
    // From 3 a click asks for 2 and shows the restore icon; the next click asks for 3 again.
    if (shownState == stateMaximised) {
        emit windowChange(stateNormal);
        shownState = stateNormal;
        setButtonIcon(ui->pushButton_Max, maxPixmap, buttonIconSize);
    } else if (shownState == stateNormal) {
        emit windowChange(stateMaximised);
        shownState = stateMaximised;
        setButtonIcon(ui->pushButton_Max, restorePixmap, buttonIconSize);
    }
}

void Title::on_pushButton_Close_clicked()
{
    emit windowChange(0);
}

void Title::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    // Global coordinates, because local ones would shift as the window moves under the pointer.
    lastX = event->globalPos().x();
    lastY = event->globalPos().y();
}

void Title::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
}

void Title::mouseDoubleClickEvent(QMouseEvent *)
{
    // The first click's release has cleared pressed and nothing sets it here, so moving during the
    // second press drags nothing.
    on_pushButton_Max_clicked();
}

// Small moves add up until their Manhattan distance from the anchor passes the
// platform's drag distance; then the window follows by the whole distance at once.
void Title::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const int x = event->globalPos().x();
    const int y = event->globalPos().y();
    // With a drag distance of 10, an offset of (6, 4) waits while (7, 4) is emitted.
    if (std::abs(x - lastX) + std::abs(y - lastY) <= QApplication::startDragDistance())
        return;
    emit titlePull(QPoint(x - lastX, y - lastY));
    // Without a new anchor the next move would count this distance again.
    lastX = x;
    lastY = y;
}
