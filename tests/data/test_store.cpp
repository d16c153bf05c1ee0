#include "data/alldata.h"

#include <QtTest>

class TestStore : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QCOMPARE(musicKey, 5); }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
