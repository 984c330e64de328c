/*
 * Tests the About dialog: the texts drawn from the application's identity, the website link's
 * click and colour, closing with Escape, and the licence button opening the licence window
 * modally. A URL hook, installed once for the whole case and removed at its end, records the URLs
 * instead of opening them. Modal runs are driven by timers queued before exec, so the dialog's
 * event loop processes the simulated input and later returns.
 */
#include "aboutwnd.h"
#include "ui_aboutwnd.h"

#include "appcommons.h"
#include "desktop.h"
#include "licencewnd.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class TestAboutWnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void showsIdentityAndVisibleLicenceButton();
    void websiteOpensAndStaysPurpleAcrossShowings();
    void escapeCloses();
    void licenceButtonOpensLicenceWindow();

private:
    QStringList FOpened;
};

void TestAboutWnd::initTestCase()
{
    // The hook records each URL in FOpened, so a click opens no browser and the test can compare
    // what was asked for.
    SetOpenUrlHook([this](const QString &url) { FOpened << url; });
}

void TestAboutWnd::cleanupTestCase()
{
    SetOpenUrlHook({});
}

void TestAboutWnd::showsIdentityAndVisibleLicenceButton()
{
    TAboutWnd window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(!MyApp()->ProductName().isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("O programie..."));
    QCOMPARE(window.controls()->LTitle->text(), QStringLiteral("Zelvano Kalkulatory 2025"));
    QCOMPARE(window.controls()->LVersion->text(), MyApp()->ProductName() + u' ' + MyApp()->FileVersion());
    QCOMPARE(window.controls()->LCopyright->text(), MyApp()->Copyright());
    QCOMPARE(window.controls()->LWebsite->text(), MyApp()->PublisherWebsite());
    QVERIFY(window.controls()->BLicence->isVisible());
    QCOMPARE(window.controls()->Image1->pixmap().size(), QSize(64, 64));
}

void TestAboutWnd::websiteOpensAndStaysPurpleAcrossShowings()
{
    FOpened.clear();
    TAboutWnd window;
    QLabel *link = window.controls()->LWebsite;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The link starts navy. After a click it turns purple and keeps that colour when the window is
    // hidden and shown again.
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 128));

    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(FOpened, QStringList{MyApp()->PublisherWebsite()});
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(128, 0, 128));

    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(128, 0, 128));
}

void TestAboutWnd::escapeCloses()
{
    TAboutWnd window;
    int result = -1;
    QTimer::singleShot(0, &window, [&] {
        // The key goes to the focused widget, or to the dialog itself when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    });
    result = window.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
}

void TestAboutWnd::licenceButtonOpensLicenceWindow()
{
    TAboutWnd about;
    TLicenceWnd licence;
    about.setLicenceWindow(&licence);
    bool licenceShown = false;
    QTimer::singleShot(0, &about, [&] { QTest::mouseClick(about.controls()->BLicence, Qt::LeftButton); });
    // After 50 ms this checks that the licence window is both visible and the active modal widget.
    // It then closes both windows so that exec returns. If the licence window never came up,
    // licenceShown stays false and the test fails.
    QTimer::singleShot(50, &licence, [&] {
        licenceShown = licence.isVisible() && QApplication::activeModalWidget() == &licence;
        licence.close();
        about.close();
    });
    about.exec();
    QVERIFY(licenceShown);
}

QTEST_MAIN(TestAboutWnd)
#include "tst_aboutwnd.moc"
