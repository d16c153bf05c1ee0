#include "widgets/extendedgroupbox.h"
#include "widgets/widgettestutil.h"

#include <QLabel>
#include <QStyleOptionGroupBox>
#include <QtTest>

using namespace WidgetTest;

namespace {

class ProbeBox : public ExtendedGroupBox
{
public:
    using ExtendedGroupBox::ExtendedGroupBox;
    using ExtendedGroupBox::initStyleOption;
};

// A box in a window with two labels the caller placed inside its frame; the labels
// are children of the window, as the box does not take ownership.
struct BoxWindow
{
    QWidget window;
    ProbeBox *box;
    QLabel *first = new QLabel(QStringLiteral("first"), &window);
    QLabel *second = new QLabel(QStringLiteral("second"), &window);

    explicit BoxWindow(int expanded, bool titled = true)
        : box(titled ? new ProbeBox(QStringLiteral("Group"), &window, expanded)
                     : new ProbeBox(&window, expanded))
    {
        window.resize(220, 160);
        box->setGeometry(10, 10, 200, 140);
        first->setGeometry(30, 50, 80, 20);
        second->setGeometry(30, 80, 80, 20);
    }

    void addBoth()
    {
        box->addWidget(first);
        box->addWidget(second);
    }

    QPoint checkBoxCentre() const
    {
        QStyleOptionGroupBox option;
        box->initStyleOption(&option);
        return box->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box)
            .center();
    }

    void clickCheckBox()
    {
        press(box, checkBoxCentre());
        release(box, checkBoxCentre());
    }

    bool contentsShown() const { return first->isVisible() && second->isVisible(); }
    bool contentsHidden() const { return first->isHidden() && second->isHidden(); }
};

} // namespace

class TestExtendedGroupBox : public QObject
{
    Q_OBJECT
private slots:
    void startState_data();
    void startState();
    void clicksFoldAndUnfold_data();
    void clicksFoldAndUnfold();
    void codeCheckingDoesNotFold();
    void nullAndDeletedWidgetsAreSkipped();
};

void TestExtendedGroupBox::startState_data()
{
    QTest::addColumn<int>("expanded");
    QTest::addColumn<bool>("titled");
    QTest::addColumn<bool>("checked");

    QTest::newRow("folded") << 0 << true << false;
    QTest::newRow("folded, no title") << 0 << false << false;
    QTest::newRow("expanded") << 1 << true << true;
    QTest::newRow("any non-zero is expanded") << 5 << false << true;
}

// A folded box starts unchecked and flat and hides what is added to it at once; an
// expanded one starts checked with its frame and leaves it visible.
void TestExtendedGroupBox::startState()
{
    QFETCH(int, expanded);
    QFETCH(bool, titled);
    QFETCH(bool, checked);

    BoxWindow w(expanded, titled);
    w.addBoth();
    QVERIFY(showActive(&w.window));

    QCOMPARE(w.box->objectName(), QStringLiteral("ExtendedGroupBox"));
    QVERIFY(w.box->isCheckable());
    QCOMPARE(w.box->isChecked(), checked);
    QCOMPARE(w.box->isFlat(), !checked);
    QCOMPARE(w.box->isExpanded(), expanded);
    QCOMPARE(w.contentsShown(), checked);
    QCOMPARE(w.contentsHidden(), !checked);
}

void TestExtendedGroupBox::clicksFoldAndUnfold_data()
{
    QTest::addColumn<int>("expanded");
    QTest::newRow("from folded") << 0;
    QTest::newRow("from expanded") << 1;
}

void TestExtendedGroupBox::clicksFoldAndUnfold()
{
    QFETCH(int, expanded);

    BoxWindow w(expanded);
    w.addBoth();
    QVERIFY(showActive(&w.window));

    for (int click = 1; click <= 3; ++click) {
        const bool open = (expanded != 0) != (click % 2 == 1);
        w.clickCheckBox();
        QCOMPARE(w.box->isChecked(), open);
        QCOMPARE(w.box->isExpanded(), open ? 1 : 0);
        QCOMPARE(w.box->isFlat(), !open);
        QCOMPARE(w.contentsShown(), open);
        QCOMPARE(w.contentsHidden(), !open);
    }
}

// Only the user's click folds: code that unchecks the box leaves it expanded.
void TestExtendedGroupBox::codeCheckingDoesNotFold()
{
    BoxWindow w(1);
    w.addBoth();
    QVERIFY(showActive(&w.window));

    w.box->setChecked(false);
    QCOMPARE(w.box->isExpanded(), 1);
    QVERIFY(!w.box->isFlat());
    QVERIFY(w.contentsShown());
}

// A null widget is refused, and a widget deleted after it was added is left out of
// later folds instead of being reached through a dangling pointer.
void TestExtendedGroupBox::nullAndDeletedWidgetsAreSkipped()
{
    BoxWindow w(1);
    w.box->addWidget(nullptr);
    w.addBoth();
    QVERIFY(showActive(&w.window));
    delete w.first;
    w.first = nullptr;

    w.clickCheckBox();
    QCOMPARE(w.box->isExpanded(), 0);
    QVERIFY(w.second->isHidden());
    w.clickCheckBox();
    QCOMPARE(w.box->isExpanded(), 1);
    QVERIFY(w.second->isVisible());
}

QTEST_MAIN(TestExtendedGroupBox)
#include "test_extendedgroupbox.moc"
