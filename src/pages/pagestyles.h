#pragma once

#include <QString>

class QWidget;
class SwitchButton;

// Looks the channel pages share. The runtime button sheets (normal, selected, key)
// live with the store in alldata.h; these are the looks the pages start with.

// Captions and value labels.
extern const QString pageLabelStyle;
// Value entry fields.
extern const QString pageEditStyle;
// Sliders of the channel pages.
extern const QString pageSliderStyle;
// Sliders of the effect page: a disabled cut keeps its blue fill.
extern const QString effectSliderStyle;
// The smaller sliders of the effect mode pages.
extern const QString modeSliderStyle;
// Selection buttons before a slot or refresh restyles them.
extern const QString pageButtonStyle;
// The music key buttons: as pageButtonStyle, orange when pressed.
extern const QString pageKeyButtonStyle;
// The framed box on the right of a page (object name widget_mode).
extern const QString modeBoxStyle;
// An effect mode page: its scroll bar, and the background, labels and sliders of the
// scroll area's content.
extern const QString modePageStyle;
// Value labels of a disabled mode page.
extern const QString disabledValueStyle;

// Gives the labels, edits and sliders of page (sliders in sliderStyle) and its framed
// box their look through one sheet on the page, and each push button the start look
// that the runtime button sheets replace.
void applyPageStyles(QWidget *page, const QString &sliderStyle);
// The pages' on/off switch: "OFF" and "ON", dark grey off and blue on, capsule shaped.
void applySwitchLook(SwitchButton *onOff);
