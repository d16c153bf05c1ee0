#pragma once

// All channel pages of the panel, built fresh for each test from the current store,
// with a spy on every page's CommunicationWrite and the charts the pages move.

#include "data/alldata.h"
#include "eq/chartmodel.h"
#include "eq/chartview.h"
#include "pages/centreout.h"
#include "pages/effect.h"
#include "pages/microphone.h"
#include "pages/mode_effect1.h"
#include "pages/mode_effect2.h"
#include "pages/music.h"
#include "pages/subwooferout.h"
#include "pages/surround.h"

#include <QHash>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <vector>

// Frame header: A5 67 and the ASCII digits "5928".
#define HDR "A56735393238"

// Every store global a page reads or writes, by name, for tables of cases.
inline QHash<QString, int *> pageGlobals()
{
    QHash<QString, int *> g {
        { "musicOutLimit", &musicOutLimit }, { "musicExciter", &musicExciter },
        { "musicKey", &musicKey }, { "musicInput", &musicInput },
        { "micLowCut", &micLowCut }, { "micFeedback", &micFeedback }, { "micHCurve", &micHCurve },
        { "effectMode", &effectMode }, { "revLowCut", &revLowCut }, { "revHighCut", &revHighCut },
        { "echoLowCut", &echoLowCut }, { "echoHighCut", &echoHighCut },
        { "centreMusicVolume", &centreMusicVolume }, { "centreMicVolume", &centreMicVolume },
        { "centreEffectIn", &centreEffectIn },
        { "subLowCut", &subLowCut }, { "subHighCut", &subHighCut }, { "subVolume", &subVolume },
        { "subMicVolume", &subMicVolume }, { "subInvert", &subInvert },
        { "surroundMusicVolume", &surroundMusicVolume }, { "surroundMicVolume", &surroundMicVolume },
        { "surroundVolume", &surroundVolume }, { "surroundEffectIn", &surroundEffectIn },
    };
    for (int i = 0; i < EffectParamCount; ++i) {
        g.insert(QStringLiteral("echoEchoParams[%1]").arg(i), &echoEchoParams[i]);
        g.insert(QStringLiteral("echoRevParams[%1]").arg(i), &echoRevParams[i]);
    }
    return g;
}

inline int *storeGlobal(const QString &name)
{
    static const QHash<QString, int *> globals = pageGlobals();
    return globals.value(name);
}

// The store's start values for everything the pages touch.
inline void resetPageStore()
{
    const QHash<QString, int *> globals = pageGlobals();
    for (int *g : globals)
        *g = 0;
    musicKey = 5;
    musicInput = 1;
    micLowCut = 10;
    subLowCut = 10;
    subHighCut = 255;
    selectedBandIndex = SelectionNone;
}

// The pages are built on first use: building all of them for every case would make
// the tests slow under the sanitizers for nothing.
struct PageSet
{
    QWidget window;
    QVBoxLayout *layout;
    Chartview *charts[ChannelCount] = {};
    QHash<QString, QWidget *> byName;
    std::vector<std::unique_ptr<QSignalSpy>> spies;

    PageSet()
        : layout(new QVBoxLayout(&window))
    {
        for (int ch : { int(ChannelMic), int(ChannelEffect), int(ChannelSub) }) {
            charts[ch] = new Chartview(&window);
            charts[ch]->resize(600, 200);
            channelCharts[ch] = charts[ch];
        }
    }

    ~PageSet()
    {
        for (Chartview *&chart : channelCharts)
            chart = nullptr;
    }

    // The page of that name (music, mic, effect, mode1, mode2, centre, sub, surround).
    QWidget *page(const QString &name)
    {
        if (name == QLatin1String("mode1") || name == QLatin1String("mode2"))
            page(QStringLiteral("effect"));
        if (!byName.contains(name))
            build(name);
        return byName.value(name);
    }

    template<typename T>
    T *typed(const QString &name) { return qobject_cast<T *>(page(name)); }
    Music *music() { return typed<Music>("music"); }
    Microphone *mic() { return typed<Microphone>("mic"); }
    Effect *effect() { return typed<Effect>("effect"); }
    CentreOut *centre() { return typed<CentreOut>("centre"); }
    SubwooferOut *sub() { return typed<SubwooferOut>("sub"); }
    surround *sur() { return typed<surround>("surround"); }
    mode_effect1 *mode1() { return typed<mode_effect1>("mode1"); }
    mode_effect2 *mode2() { return typed<mode_effect2>("mode2"); }

    template<typename T>
    T *child(const QString &pageName, const QString &object)
    {
        QWidget *p = page(pageName);
        return p ? p->findChild<T *>(object) : nullptr;
    }

    // Every (expected acknowledgement, frame) pair emitted by any page so far.
    QList<QPair<QByteArray, QByteArray>> writes() const
    {
        QList<QPair<QByteArray, QByteArray>> all;
        for (const auto &spy : spies)
            for (const QList<QVariant> &args : *spy)
                all.append({ args.at(0).toByteArray(), args.at(1).toByteArray() });
        return all;
    }

    // The refresh the tab would call for that page (a mode page through the effect page).
    void refresh(const QString &name)
    {
        QWidget *p = page(name == QLatin1String("mode1") || name == QLatin1String("mode2")
                              ? QStringLiteral("effect") : name);
        if (auto *m = qobject_cast<Music *>(p))
            m->refresh();
        else if (auto *mc = qobject_cast<Microphone *>(p))
            mc->refresh();
        else if (auto *e = qobject_cast<Effect *>(p))
            e->refresh();
        else if (auto *c = qobject_cast<CentreOut *>(p))
            c->refresh();
        else if (auto *sw = qobject_cast<SubwooferOut *>(p))
            sw->refresh();
        else if (auto *sr = qobject_cast<surround *>(p))
            sr->refresh();
    }

private:
    void add(const QString &name, QWidget *p)
    {
        byName.insert(name, p);
        spies.push_back(std::make_unique<QSignalSpy>(p, SIGNAL(CommunicationWrite(QByteArray, QByteArray))));
    }

    void build(const QString &name)
    {
        QWidget *p = nullptr;
        if (name == QLatin1String("music"))
            p = new Music(&window);
        else if (name == QLatin1String("mic"))
            p = new Microphone(&window);
        else if (name == QLatin1String("centre"))
            p = new CentreOut(&window);
        else if (name == QLatin1String("sub"))
            p = new SubwooferOut(&window);
        else if (name == QLatin1String("surround"))
            p = new surround(&window);
        else if (name == QLatin1String("effect"))
            p = new Effect(&window);
        if (!p)
            return;
        layout->addWidget(p);
        add(name, p);
        if (name == QLatin1String("effect")) {
            add(QStringLiteral("mode1"), p->findChild<mode_effect1 *>());
            add(QStringLiteral("mode2"), p->findChild<mode_effect2 *>());
        }
    }
};
