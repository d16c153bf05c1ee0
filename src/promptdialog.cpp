#include "promptdialog.h"
#include "ui_promptdialog.h"

#include "promptmessages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
const QString errorPicture = QStringLiteral("border-image: url(:/Image/img/error1.png);");
const QString devicePicture = QStringLiteral("border-image: url(:/Image/img/devices1.png);");

struct PromptLook
{
    const QString *picture;
    bool withCancel;
};

const PromptLook promptLooks[] = {
    { &errorPicture, false },  // PromptError
    { &devicePicture, false }, // PromptDevice
    { &errorPicture, true },   // PromptErrorCancel
};
constexpr int promptLookCount = int(sizeof(promptLooks) / sizeof(promptLooks[0]));

bool isPromptType(int type)
{
    return type >= 0 && type < promptLookCount;
}

constexpr int dialogWidth = 404;
constexpr int dialogHeight = 123;
constexpr int textPoints = 11;
} // namespace

PromptDialog::PromptDialog(const QString &title, const QString &text, int type, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PromptDialog)
{
    ui->setupUi(this);
    setFixedSize(dialogWidth, dialogHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->label->setWordWrap(true);
    ui->label->setStyleSheet(QStringLiteral("color: rgb(2, 124, 255)"));
    setTextFont();
    // The form's box holds Qt's own Cancel and its picture has no kind yet: a type that
    // sets neither starts as the error kind.
    setPrompt(title, text, isPromptType(type) ? type : PromptError);
}

PromptDialog::~PromptDialog()
{
    delete ui;
}

void PromptDialog::setPrompt(const QString &title, const QString &text, int type)
{
    setWindowTitle(title);
    ui->label->setText(text);
    if (!isPromptType(type))
        return;
    const PromptLook &look = promptLooks[type];
    ui->pushButton->setStyleSheet(*look.picture);
    setButtons(look.withCancel);
}

// The box holds Cancel only while the kind has it, rather than hiding it: the box lays
// its buttons out again on every style change (a move above an open dialog brings one)
// and shows every button it holds.
void PromptDialog::setButtons(bool withCancel)
{
    QDialogButtonBox *box = ui->buttonBox;
    QPushButton *ok = box->button(QDialogButtonBox::Ok);
    QPushButton *cancel = box->button(QDialogButtonBox::Cancel);
    if (withCancel && !cancel) {
        // Adding a button lays them all out again, hiding and showing each: on a message
        // that is up, the focus would pass from OK to the picture, and Return with it.
        // Either way the focus stays on a button the message still has.
        QPointer<QWidget> focused = focusWidget();
        cancel = box->addButton(QDialogButtonBox::Cancel);
        if (focused && focusWidget() != focused)
            focused->setFocus();
    } else if (!withCancel && cancel) {
        if (focusWidget() == cancel)
            ok->setFocus();
        box->removeButton(cancel);
        delete cancel;
        cancel = nullptr;
    }
    ok->setText(QLabel::tr("确定"));
    if (cancel)
        cancel->setText(QLabel::tr("取消"));
}

int PromptDialog::showMessage(Message id)
{
    const PromptMessage &message = promptMessage(id);
    setPrompt(QLabel::tr(message.title), QLabel::tr(message.text), message.type);
    if (isVisible())
        return -1;
    QPointer<QWidget> owner = parentWidget();
    QPointer<PromptDialog> self(this);
    openAboveModalWindow();
    setModal(true);
    const int result = exec();
    // Back to its owner, so that it lives as long as the owner and not as long as a
    // dialog that happened to be open.
    if (self && owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    return result;
}

// A window manager keeps a dialog above its parent window only: a message whose parent
// lies under a modal dialog (the settings, a file dialog, another message) would open
// beneath it, where its button cannot be reached.
void PromptDialog::openAboveModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == this || isAncestorOf(modal) || (parentWidget() && parentWidget()->window() == modal))
        return;
    setParent(modal, windowFlags());
}

// Without a window manager the X server leaves a window that shows again where it lay
// in the stack before: a message shown once would open under every window made since
// (System Set), out of sight while it holds the input. A window manager puts it on top
// anyway.
void PromptDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
}

// 11 points at the screen's own resolution: the pixel size is what shows.
void PromptDialog::setTextFont()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int points = std::max(1, screen->availableGeometry().width() / 174);
    QFont font(QStringLiteral("Microsoft YaHei"), points, 50, false);
    const int pixels = int(screen->logicalDotsPerInch() * textPoints / 72);
    if (pixels > 0)
        font.setPixelSize(pixels);
    ui->label->setFont(font);
}
