/*
 * Connects the music channel's input, output limit, exciter and key shift with the global store
 * and the unit. User actions write the store and send a frame, while refresh() sets the widgets
 * from the store with the refreshing flag raised, which holds back the sending. The key is one
 * number, 0 to 10 with 5 unshifted, driven by three buttons. Two remembered keys, with -1 for
 * none, let each side resume where it was left.
 */
#include "pages/music.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeranges.h"
#include "pages/pagestyles.h"
#include "ui_music.h"
#include "widgets/signalmapperhelper.h"
#include "widgets/stylesheetupdate.h"

#include <QScopedValueRollback>
#include <QSignalMapper>

namespace {
constexpr int inputCount = 4;
constexpr int keyNormal = 5;
constexpr int keyLowest = 0;
constexpr int keyHighest = 10;
// Stepping below key 0 starts the flat side again at 4, and stepping above key 10 starts the sharp
// side again at 6, so neither side lands on the unshifted 5.
constexpr int flatCycleTop = 4;
constexpr int sharpCycleBottom = 6;

// The slider value is the index into these texts: 3 shows "1.2V".
const char *const outLimitTexts[] = { "OFF", "0.775V", "1V", "1.2V", "1.5V", "1.75V", "2V" };
constexpr int outLimitCount = int(sizeof(outLimitTexts) / sizeof(outLimitTexts[0]));

// The unit uploads the key unchecked; the buttons step from the unshifted key when
// the stored one is no key at all.
int keyInRange(int key)
{
    return key >= keyLowest && key <= keyHighest ? key : keyNormal;
}
} // namespace

Music::Music(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Music)
{
    // setupUi() also connects the slots named on_object_signal by the object names in the form.
    // Renaming one side alone drops the connection with no compile error.
    ui->setupUi(this);
    applyPageStyles(this, pageSliderStyle);
    for (QPushButton *key : { ui->pushButton_Failing_Tone, ui->pushButton_Normal_Tone, ui->pushButton_Raising_Tone })
        key->setStyleSheet(pageKeyButtonStyle);
    applySwitchLook(ui->widget_ONOFF);

    buttonMapper = new QSignalMapper(this);
    for (int i = 0; i < inputCount; ++i)
        signalMapperHelper.mapClicked(inputButton(i), buttonMapper, i);
    connect(buttonMapper, SIGNAL(mapped(int)), this, SLOT(button_input_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray, QByteArray)),
            CommunicationThread::instance(), SLOT(Write(QByteArray, QByteArray)));
    connect(ui->widget_ONOFF, SIGNAL(checkedChanged(bool)), this, SLOT(OnOffCheckedChanged_slot(bool)));

    // The position in this list is the key number: 4 is "b1", 5 is "<>" and 6 is "#1".
    keyNames = QStringList { "b5", "b4", "b3", "b2", "b1", "<>", "#1", "#2", "#3", "#4", "#5" };
    ui->lineEdit->setEnabled(false);
}

Music::~Music()
{
    delete ui;
}

QPushButton *Music::inputButton(int index) const
{
    QPushButton *const buttons[inputCount] = { ui->pushButton_input_1, ui->pushButton_input_2,
                                               ui->pushButton_input_3, ui->pushButton_input_4 };
    return index >= 0 && index < inputCount ? buttons[index] : nullptr;
}

void Music::button_input_slot(int num)
{
    QPushButton *chosen = inputButton(num);
    // The store counts inputs from 1 and the buttons from 0, so button index 2 stands for input 3.
    // Pressing the input already in use sends nothing.
    if (!chosen || num + 1 == musicInput)
        return;
    musicInput = num + 1;
    for (int i = 0; i < inputCount; ++i)
        inputButton(i)->setStyleSheet(styleNormalButton);
    chosen->setStyleSheet(styleSelectedButton);
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleSystem, 11, musicInput);
}

// A refresh only shows: a stored limit past the slider's end shows as that end and
// stays stored as the unit sent it, until the user moves the slider.
void Music::on_horizontalSlider_valueChanged(int value)
{
    // A value past the texts shows as a plain number instead of reading beyond the array.
    ui->lineEdit->setText(value >= 0 && value < outLimitCount ? QString::fromLatin1(outLimitTexts[value])
                                                              : QString::number(value));
    if (refreshing)
        return;
    musicOutLimit = value;
    sendParamFrame(this, FrameParam, ModuleMusic, 2, musicOutLimit);
}

// The edit only displays the output limit.
void Music::on_lineEdit_editingFinished()
{
}

void Music::OnOffCheckedChanged_slot(bool checked)
{
    musicExciter = checked ? 255 : 0;
    if (!refreshing)
        sendParamFrame(this, FrameParam, ModuleMusic, 3, musicExciter);
}

// Stores, shows and sends in one go without looking at the refreshing flag, so its callers return
// early during a refresh.
void Music::showKey(int key, QPushButton *button)
{
    musicKey = key;
    button->setText(keyNames.value(key));
    button->setStyleSheet(styleKeyButton);
    sendParamFrame(this, FrameParam, ModuleSystem, 10, musicKey);
}

// Steps one key down on the flat side, or crosses over from the sharp side. From 7 with nothing
// remembered, it remembers 7, counts on from 5 and lands on 4. A later press on the sharp button
// returns to 7.
void Music::on_pushButton_Failing_Tone_clicked()
{
    if (refreshing)
        return;
    int k = keyInRange(musicKey);
    if (k == keyNormal) {
        ui->pushButton_Normal_Tone->setStyleSheet(styleNormalButton);
    } else if (k > keyNormal) {
        rememberedSharp = k;
        k = keyNormal;
        ui->pushButton_Raising_Tone->setStyleSheet(styleNormalButton);
    }
    if (rememberedFlat == -1) {
        --k;
    } else {
        // A remembered key is used once and then cleared, so further presses count down from the
        // key in force.
        k = rememberedFlat;
        rememberedFlat = -1;
    }
    if (k < keyLowest)
        k = flatCycleTop;
    showKey(k, ui->pushButton_Failing_Tone);
}

// Mirrors the flat button: from 3 it remembers 3 and goes to the remembered sharp key, or to 6 if
// there is none. From 10 it wraps to 6.
void Music::on_pushButton_Raising_Tone_clicked()
{
    if (refreshing)
        return;
    int k = keyInRange(musicKey);
    if (k == keyNormal) {
        ui->pushButton_Normal_Tone->setStyleSheet(styleNormalButton);
    } else if (k < keyNormal) {
        rememberedFlat = k;
        k = keyNormal;
        ui->pushButton_Failing_Tone->setStyleSheet(styleNormalButton);
    }
    if (rememberedSharp == -1) {
        ++k;
    } else {
        k = rememberedSharp;
        rememberedSharp = -1;
    }
    if (k > keyHighest)
        k = sharpCycleBottom;
    showKey(k, ui->pushButton_Raising_Tone);
}

void Music::on_pushButton_Normal_Tone_clicked()
{
    if (refreshing)
        return;
    // Forgetting both sides and resetting both texts belong together: the next press on either
    // side starts at "b1" or "#1", as the buttons then say.
    rememberedSharp = -1;
    rememberedFlat = -1;
    ui->pushButton_Raising_Tone->setText(QStringLiteral("#1"));
    ui->pushButton_Failing_Tone->setText(QStringLiteral("b1"));
    ui->pushButton_Raising_Tone->setStyleSheet(styleNormalButton);
    ui->pushButton_Failing_Tone->setStyleSheet(styleNormalButton);
    showKey(keyNormal, ui->pushButton_Normal_Tone);
}

void Music::refreshInputButtons()
{
    for (int i = 0; i < inputCount; ++i)
        setStyleSheetIfChanged(inputButton(i), i == musicInput - 1 ? styleSelectedButton : styleNormalButton);
}

// Each side remembers one step on from the shown key, so the next press on that side
// continues from it. A stored value that is no key shows no key button chosen.
void Music::refreshKeyButtons()
{
    QPushButton *flat = ui->pushButton_Failing_Tone;
    QPushButton *normal = ui->pushButton_Normal_Tone;
    QPushButton *sharp = ui->pushButton_Raising_Tone;
    QPushButton *chosen = nullptr;
    const int k = musicKey;
    if (k >= keyLowest && k <= keyHighest) {
        if (k < keyNormal) {
            // For key 0 this gives -1, the mark for none; the next press then counts down from 0
            // and wraps to 4. In the same way key 10 remembers 11, which wraps to 6.
            rememberedFlat = k - 1;
            flat->setText(keyNames.at(k));
            chosen = flat;
        } else if (k == keyNormal) {
            chosen = normal;
        } else {
            rememberedSharp = k + 1;
            sharp->setText(keyNames.at(k));
            chosen = sharp;
        }
    }
    for (QPushButton *button : { flat, normal, sharp })
        setStyleSheetIfChanged(button, button == chosen ? styleKeyButton : styleNormalButton);
}

void Music::refresh()
{
    QScopedValueRollback<bool> guard(refreshing, true);
    refreshInputButtons();
    ui->horizontalSlider->setValue(shownValue(musicOutLimit));
    // Any stored value other than 0 shows as on, though the switch itself stores 255.
    ui->widget_ONOFF->setChecked(musicExciter != 0);
    ui->widget_ONOFF->ChangeBug();
    refreshKeyButtons();
}

void Music::retranslate()
{
    ui->label_3->setText(QLabel::tr("音乐变调："));
    ui->label_4->setText(QLabel::tr("音乐输入："));
}
