/*
 * Checks that clicking the frame's link label hands the open-URL hook exactly one address, built
 * from the frame's CalcType. The rows cover the lowest, a middle and the largest quint8 value. A
 * fresh frame starts at CalcType 0 with the link text shown, and the type is set before the window
 * is shown.
 */
#include "goonlineframe.h"
#include "ui_goonlineframe.h"

#include "desktop.h"

#include <QLabel>
#include <QTest>

class TestGoOnlineFrame : public QObject
{
    Q_OBJECT

private slots:
    void clickOpensWebVersionOfCalculator_data();
    void clickOpensWebVersionOfCalculator();
};

void TestGoOnlineFrame::clickOpensWebVersionOfCalculator_data()
{
    QTest::addColumn<int>("calcType");
    QTest::addColumn<QString>("address");
    QTest::newRow("left at 0") << 0 << "https://zelvano.pl/kalkulatory/online/runcalc.php?id=0";
    QTest::newRow("this calculator") << 24 << "https://zelvano.pl/kalkulatory/online/runcalc.php?id=24";
    QTest::newRow("largest number") << 255 << "https://zelvano.pl/kalkulatory/online/runcalc.php?id=255";
}

void TestGoOnlineFrame::clickOpensWebVersionOfCalculator()
{
    QFETCH(int, calcType);
    QFETCH(QString, address);
    QStringList opened;
    // Records URLs instead of opening a browser. The lambda refers to the local list, which is why
    // the hook is reset before the test returns and the list goes away.
    SetOpenUrlHook([&](const QString &url) { opened << url; });
    TGoOnlineFrame frame;
    QCOMPARE(frame.CalcType, quint8(0));
    QCOMPARE(frame.controls()->LLink->text(), QStringLiteral("Kliknij tutaj, aby przejść do wersji on-line"));
    // The cast keeps the row's int inside quint8, so 255 is the largest type the frame can carry.
    frame.CalcType = static_cast<quint8>(calcType);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QTest::mouseClick(frame.controls()->LLink, Qt::LeftButton);
    SetOpenUrlHook({});
    QCOMPARE(opened, QStringList{address});
}

QTEST_MAIN(TestGoOnlineFrame)
#include "tst_goonlineframe.moc"
