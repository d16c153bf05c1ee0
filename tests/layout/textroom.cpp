/*
 * Finds texts that are cut off in a window's widgets, after loading the window with the widest
 * texts it has shown. A walk over the visible widgets hands them by class to helpers that work out
 * the text as drawn and the rectangle the style leaves for it, in the widget's own coordinates.
 * Both meet in check, which appends a described failure to the caller's list; scroll areas are
 * judged by their scroll bars instead. WidestTexts gathers label and line edit texts by widget
 * pointer, so a caller records or sweeps first, then applies, and measures last.
 */
#include "layout/textroom.h"

#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>

namespace TextRoom {
namespace {

// QLineEdit keeps this much space between its contents rectangle and the text.
constexpr int lineEditHorizontalMargin = 2;
constexpr int lineEditVerticalMargin = 1;

// The part of w that its ancestors leave on screen, in w's coordinates.
QRect unclippedRect(const QWidget *w)
{
    QRect visible = w->rect();
    QPoint offset;
    // offset is w's origin seen from the current parent, so shifting the parent's rectangle back
    // by it gives w's coordinates. With w 120 wide at x 10 in a parent 100 wide, the parent spans
    // -10 to 89 there and 90 pixels of w stay visible. The climb ends at the window, as a window
    // is not clipped by its parent.
    for (const QWidget *child = w; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        offset += child->pos();
        visible &= child->parentWidget()->rect().translated(-offset);
    }
    return visible;
}

// Width of the widest line; height from the first line's top to the last line's ink,
// as a text is cut only where its glyphs are.
QSize textSize(const QFont &font, const QString &text)
{
    const QFontMetrics fm(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    int ink = 0;
    for (const QString &line : lines) {
        width = std::max(width, fm.horizontalAdvance(line));
        ink = std::max(ink, fm.tightBoundingRect(line).height());
    }
    // The tallest ink of the lines stands for the last one: three lines with 15 px spacing and 11
    // px ink need 11 + 2 * 15 = 41 px.
    return QSize(width, ink + (lines.size() - 1) * fm.lineSpacing());
}

QString describe(const QWidget *w, const QString &text, QSize need, QRect room)
{
    return QStringLiteral("%1 (%2, %3 px font): \"%4\" needs %5 x %6 px, has %7 x %8")
        .arg(widgetPath(w), QString::fromLatin1(w->metaObject()->className()))
        .arg(QFontInfo(w->font()).pixelSize())
        .arg(QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")))
        .arg(need.width())
        .arg(need.height())
        .arg(std::max(0, room.width()))
        .arg(std::max(0, room.height()));
}

void check(QStringList *out, const QWidget *w, const QString &text, QSize need, QRect room)
{
    // The room must be in w's coordinates, as the visible part is. Only sizes are compared after
    // the cut, and an exact fit passes: 50 px of text in 50 px of room is no failure.
    room &= unclippedRect(w);
    if (need.width() > room.width() || need.height() > room.height())
        out->append(describe(w, text, need, room));
}

void checkLabel(QStringList *out, const QLabel *label)
{
    const QString text = label->text();
    if (text.isEmpty())
        return;
    const int m = label->margin();
    const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    if (!label->wordWrap()) {
        check(out, label, text, textSize(label->font(), text), room);
        return;
    }
    // A wrapped text may use every line the label has, but no word may stick out.
    const QRect wrapped = QFontMetrics(label->font())
                              .boundingRect(QRect(0, 0, std::max(1, room.width()), 1 << 20),
                                            int(label->alignment()) | Qt::TextWordWrap, text);
    // The wrapping rectangle is 1 << 20 high, so height never limits the wrap and the result shows
    // what the text really needs. A single word wider than the room makes the result wider than
    // the room, which check reports.
    check(out, label, text, wrapped.size(), room);
}

void checkButton(QStringList *out, const QPushButton *button)
{
    QString text = button->text();
    if (text.isEmpty())
        return;
    // A doubled ampersand is drawn as one, so "A && B" is measured as "A & B".
    text.replace(QLatin1String("&&"), QLatin1String("&"));
    // The button's own initStyleOption is protected, so the option is filled from public getters.
    // The style reads it below, so it must be complete by then.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // An icon shares the contents rectangle with the text: 90 px with a 16 px icon leaves 90 - 16
    // - 4 = 70 px.
    if (!option.icon.isNull())
        room.setWidth(room.width() - option.iconSize.width() - 4);
    check(out, button, text, textSize(button->font(), text), room);
}

void checkLineEdit(QStringList *out, const QLineEdit *edit)
{
    // displayText is what is drawn, for example the mask characters of a password field.
    const QString text = edit->displayText();
    // A field drawn in its own background colour shows nothing.
    if (text.isEmpty() || edit->palette().color(QPalette::Text) == edit->palette().color(QPalette::Base))
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins margins = edit->textMargins();
    // The text margins and the fixed margins come off the style's rectangle on both sides: 100 x
    // 20 px without text margins leaves 96 x 18.
    const QRect room = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .adjusted(margins.left() + lineEditHorizontalMargin,
                                     margins.top() + lineEditVerticalMargin,
                                     -margins.right() - lineEditHorizontalMargin,
                                     -margins.bottom() - lineEditVerticalMargin);
    check(out, edit, text, textSize(edit->font(), text), room);
}

void checkTabBar(QStringList *out, const QTabBar *bar)
{
    for (int i = 0; i < bar->count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(bar);
        option.rect = bar->tabRect(i);
        option.text = bar->tabText(i);
        option.shape = bar->shape();
        option.iconSize = bar->iconSize();
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        // Failures go to a local list first so that the tab's index can be added; the widget path
        // alone names only the bar.
        QStringList tabFailures;
        check(&tabFailures, bar, option.text, textSize(bar->font(), option.text), room);
        for (const QString &failure : tabFailures)
            out->append(failure + QStringLiteral(" (tab %1)").arg(i));
    }
}

void checkGroupBox(QStringList *out, const QGroupBox *box)
{
    if (box->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    // A style may size this rectangle from the title itself, so cutting it to the box is what
    // exposes a title longer than the box.
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    check(out, box, option.text, textSize(box->font(), option.text), label & box->rect());
}

void checkScrollArea(QStringList *out, const QAbstractScrollArea *area)
{
    // A scroll bar's maximum rises above 0 once the contents outgrow the viewport.
    if (area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0)
        out->append(QStringLiteral("%1 (%2): its contents need scrolling").arg(widgetPath(area), QString::fromLatin1(area->metaObject()->className())));
}

QString shownText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    // Unlike the measuring code this takes text(), because apply writes the recorded string back
    // with setText.
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    return QString();
}

QList<QWidget *> visibleTextWidgets(QWidget *scope)
{
    QList<QWidget *> found;
    for (QWidget *w : scope->findChildren<QWidget *>()) {
        if (w->isVisible() && (qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w)))
            found.append(w);
    }
    return found;
}

} // namespace

QString widgetPath(const QWidget *w)
{
    QStringList names;
    for (const QObject *o = w; o; o = o->parent()) {
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
            names.prepend(o->objectName());
        // The three names nearest to w are kept, so the window's own name is missing from deeper
        // paths. Unnamed widgets and Qt's internal "qt_" ones do not count.
        if (names.size() == 3)
            break;
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

QStringList overflows(QWidget *window)
{
    QStringList out;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (const QWidget *w : widgets) {
        // findChildren also reaches into child dialogs, which are windows of their own and are
        // measured by a separate call.
        if (!w->isVisible() || w->window() != window)
            continue;
        if (auto *label = qobject_cast<const QLabel *>(w))
            checkLabel(&out, label);
        else if (auto *button = qobject_cast<const QPushButton *>(w))
            checkButton(&out, button);
        else if (auto *edit = qobject_cast<const QLineEdit *>(w))
            checkLineEdit(&out, edit);
        else if (auto *bar = qobject_cast<const QTabBar *>(w))
            checkTabBar(&out, bar);
        else if (auto *box = qobject_cast<const QGroupBox *>(w))
            checkGroupBox(&out, box);
        else if (auto *area = qobject_cast<const QScrollArea *>(w))
            checkScrollArea(&out, area);
    }
    return out;
}

void WidestTexts::record(QWidget *scope)
{
    keepWider(visibleTextWidgets(scope));
}

// Only a text that changed since the last look is measured: a sweep changes one or two
// of the watched texts at a step.
void WidestTexts::keepWider(const QList<QWidget *> &widgets)
{
    for (QWidget *w : widgets) {
        const QString text = shownText(w);
        QString &last = lastSeen[w];
        // A widget seen for the first time has an empty last text, so an empty field would look
        // unchanged; the second test still gives it an entry.
        if (text == last && widest.contains(w))
            continue;
        last = text;
        const int width = textSize(w->font(), text).width();
        const auto known = widest.constFind(w);
        // On equal widths the earlier text stays.
        if (known == widest.constEnd() || known.value().width < width)
            widest.insert(w, { text, width });
    }
}

void WidestTexts::sweepSliders(QWidget *scope)
{
    const QList<QWidget *> watched = visibleTextWidgets(scope);
    for (QSlider *slider : scope->findChildren<QSlider *>()) {
        // A slider is marked as swept only after it passes these tests, so one on a hidden page is
        // still swept once its page is shown.
        if (!slider->isVisible() || !slider->isEnabled() || swept.contains(slider))
            continue;
        swept.insert(slider);
        // The floor of 1 keeps the loop moving when singleStep is 0. A range of 0 to 100 in steps
        // of 5 gives 21 values, and the slider is left at the last one.
        for (int v = slider->minimum(); v <= slider->maximum(); v += std::max(1, slider->singleStep())) {
            slider->setValue(v);
            keepWider(watched);
        }
    }
}

void WidestTexts::apply(QWidget *scope) const
{
    // Going through the live widgets, not the stored keys, means a pointer to a deleted widget is
    // never followed. Texts recorded at different slider values end up on screen together.
    for (QWidget *w : visibleTextWidgets(scope)) {
        const auto known = widest.constFind(w);
        if (known == widest.constEnd())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(known.value().text);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(known.value().text);
    }
}

} // namespace TextRoom
