/*
 * Holds the pages' looks as constant style sheet strings and puts them on widgets. The slider and
 * button bases come first because the other sheets are joined from them during static
 * initialisation, which runs from top to bottom within a source file: a base moved below its user
 * would be read before it is constructed. For the same reason no static initialiser in another
 * source file may read these strings. Where two rules are equally specific the later one wins, so
 * the order of the joined parts matters. applyPageStyles puts one joined sheet on the page and a
 * separate one on each button.
 */
#include "pages/pagestyles.h"

#include "widgets/switchbutton.h"

#include <QPushButton>

namespace {
// The handle's negative margin lets it stand out of the groove: 13px plus 3px above and below
// makes 19px, the same as its width, so the radius of 9px gives a near circle. Change these four
// numbers together.
const QString sliderBase = QStringLiteral(
    "QSlider::groove:horizontal{background:#FF6600;height:13px;border-radius:20px;}"
    "QSlider::sub-page:horizontal{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
    "stop:0 #5DCCFF,stop:1 #1874CD);border-radius:6px;}"
    "QSlider::add-page:horizontal{background:#cbcbcb;border:1px solid #75bdff;border-radius:6px;}"
    "QSlider::add-page:horizontal:hover{border:2px solid #2878f9;}"
    "QSlider::handle:horizontal{width:19px;margin:-3px 0;border-radius:9px;"
    "background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #459BED,stop:0.8 rgb(230,230,230));}"
    "QSlider::handle:horizontal:hover,QSlider::handle:horizontal:focus{background:#2878f9;}");

// Overrides colours only. Sizes, radii and the border width still come from sliderBase, so this
// works only when appended to it.
const QString sliderDisabledGrey = QStringLiteral(
    "QSlider::sub-page:horizontal:disabled{background:rgb(140,140,140);}"
    "QSlider::add-page:horizontal:disabled{background:rgb(100,100,100);border-color:rgb(120,120,120);}"
    "QSlider::handle:horizontal:disabled{background:rgb(170,170,170);}");

// The filled part repeats the gradient of the enabled state, so of the two groove parts only the
// add-page turns grey.
const QString sliderDisabledBlue = QStringLiteral(
    "QSlider::sub-page:horizontal:disabled{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
    "stop:0 #5DCCFF,stop:1 #1874CD);}"
    "QSlider::add-page:horizontal:disabled{background:rgb(100,100,100);}"
    "QSlider::handle:horizontal:disabled{width:18px;border-radius:9px;"
    "background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #459BED,stop:0.8 rgba(230,230,230,255));}");

// The stops at 0.49999 and 0.5 lie so close that the gradient becomes two flat halves with a hard
// edge instead of a blend. There is no pressed rule here: each sheet built on this base appends
// its own.
const QString buttonBase = QStringLiteral(
    "QPushButton{border:1px solid #0097FB;"
    "background:qconicalgradient(cx:0.5,cy:0.5,angle:180,stop:0 rgb(69,155,237),"
    "stop:0.49999 rgb(69,155,237),stop:0.5 rgb(99,184,255),stop:1 rgb(99,184,255));"
    "border-radius:3px;color:#1E1E1E;}"
    "QPushButton:hover{background:qconicalgradient(cx:0.5,cy:0.5,angle:180,stop:0 rgb(69,175,237),"
    "stop:0.49999 rgb(69,175,237),stop:0.5 rgb(99,164,255),stop:1 rgb(99,164,255));color:#141414;}");
} // namespace

const QString pageLabelStyle = QStringLiteral("QLabel{color:#D0D0D0;}");

const QString pageEditStyle = QStringLiteral(
    "QLineEdit{background:rgb(64,64,64);border:1px solid rgb(117,189,255);border-radius:3px;"
    "color:rgb(175,175,175);}"
    "QLineEdit:hover,QLineEdit:focus{border:1px solid #5096FF;color:rgb(230,230,230);}"
    "QLineEdit:disabled{color:rgb(155,155,155);border:1px solid rgb(255,140,0);}");

const QString pageSliderStyle = sliderBase + sliderDisabledGrey;

const QString effectSliderStyle = sliderBase + sliderDisabledBlue;

// Complete in itself, not built on sliderBase. The handle follows the same sum with smaller
// numbers: a 9px groove plus 3px above and below gives 15px, equal to the width.
const QString modeSliderStyle = QStringLiteral(
    "QSlider::groove:horizontal{background:#FF6600;height:9px;border-radius:5px;margin:0 1px;}"
    "QSlider::sub-page:horizontal{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
    "stop:0 #5DCCFF,stop:1 #1874CD);border-radius:3px;}"
    "QSlider::add-page:horizontal{background:#cbcbcb;border:none;border-radius:3px;}"
    "QSlider::add-page:horizontal:hover{border:none;}"
    "QSlider::handle:horizontal{width:15px;margin:-3px 0;border-radius:7px;"
    "background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #45ADED,stop:0.8 rgba(200,200,200,255));}"
    "QSlider::handle:horizontal:hover,QSlider::handle:horizontal:focus{background:#2878f9;}"
    "QSlider::sub-page:horizontal:disabled{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
    "stop:0 #5DCCFF,stop:1 #1874CD);}"
    "QSlider::add-page:horizontal:disabled{background:rgb(100,100,100);}"
    "QSlider::handle:horizontal:disabled{width:14px;border-radius:7px;"
    "background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #45ADED,stop:0.8 rgba(200,200,200,255));}");

// The pressed rule has to follow the base: a button held down under the mouse also matches the
// equally specific hover rule, and the later of the two wins.
const QString pageButtonStyle = buttonBase
    + QStringLiteral("QPushButton:pressed{background:rgb(0,191,255);}");

const QString pageKeyButtonStyle = buttonBase
    + QStringLiteral("QPushButton:pressed{background:rgb(250,140,0);}");

// Selected by object name, so a page without a widget of that name is not affected.
const QString modeBoxStyle = QStringLiteral("#widget_mode{\nborder-radius:3px;\nborder: 1px solid #646464;\n}");

// The scroll bar of the page's scroll area; then the content of the area (the forms name
// it scrollAreaWidgetContents) and everything on it, labels and sliders.
const QString modePageStyle = QStringLiteral(
    "QScrollBar:vertical{width:13px;background:transparent;}"
    "QScrollBar::handle:vertical{background:rgba(0,0,0,25%);border-radius:6px;min-height:20px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:rgba(0,0,0,10%);"
    "border-radius:4px;}"
    "#scrollAreaWidgetContents,#scrollAreaWidgetContents *{background: rgb(70,70,70);}")
    + pageLabelStyle + modeSliderStyle;

// A bare declaration without a selector, meant to be set directly on a widget. Joined to the
// sheets above it would not parse as a rule.
const QString disabledValueStyle = QStringLiteral("color: rgb(255, 140, 0);");

// One sheet on the page is parsed once; a sheet per widget would be parsed for every
// slider and label. Buttons get their own sheet because the runtime button sheets must
// replace their look entirely, pressed state included.
void applyPageStyles(QWidget *page, const QString &sliderStyle)
{
    page->setStyleSheet(pageLabelStyle + pageEditStyle + sliderStyle + modeBoxStyle);
    // Finds nested buttons too, but only those that exist now: the form must be set up before this
    // call, and a button created later needs its own sheet.
    for (QPushButton *button : page->findChildren<QPushButton *>())
        button->setStyleSheet(pageButtonStyle);
}

void applySwitchLook(SwitchButton *onOff)
{
    // Each pair gives the off state first, then the on state.
    onOff->setText(QStringLiteral("OFF"), QStringLiteral("ON"));
    onOff->setTextColor(QColor(55, 55, 55), QColor(0, 151, 251));
    onOff->setButtonStyle(SwitchButton::Capsule);
}
