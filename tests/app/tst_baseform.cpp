#include "baseform.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

QPoint CentredOnScreen(const QWidget &window)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2};
}

// A window that places itself in its constructor, after the base window's.
class TPlacedForm : public TBaseForm
{
public:
    TPlacedForm()
    {
        resize(200, 100);
        move(13, 17);
    }
};

} // namespace

class TestBaseForm : public QObject
{
    Q_OBJECT

private slots:
    void opensCentredOnScreenNotOverItsOwner()
    {
        QWidget owner;
        owner.setGeometry(0, 0, 120, 90);
        owner.show();
        TBaseForm form(&owner);
        form.resize(300, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pos(), CentredOnScreen(form));
    }

    void windowWithoutSizeIsCentredAtItsLaidOutSize()
    {
        TBaseForm form;
        form.setMinimumSize(240, 160);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pos(), CentredOnScreen(form));
    }

    // Once the program has set the application's font, Qt leaves a new desktop font to it.
    void themeChangeGivesTheApplicationTheDesktopsFontAgain()
    {
        const QFont desktopFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QFont other(QStringLiteral("Liberation Serif"), 20);
        QApplication::setFont(other);
        TBaseForm form;
        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(&form, &themeChange);
        QCOMPARE(QApplication::font(), desktopFont);
        QTRY_COMPARE(form.font(), desktopFont);
    }

    void windowThatPlacesItselfKeepsItsPlace()
    {
        TPlacedForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pos(), QPoint(13, 17));
    }

    void reusedWindowOpensCentredAgain()
    {
        TBaseForm form;
        form.resize(300, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.hide();
        form.move(5, 5);
        form.resize(400, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pos(), CentredOnScreen(form));
    }

    // As the maximize button of Qt's Wayland title bar asks; also run on Weston, which maximizes
    // a fixed-size window anyway and ends the connection of one that keeps its size.
    void fixedSizeWindowMaximizedAnywayComesBackToItsSize()
    {
        TBaseForm form;
        form.setFixedSize(300, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.windowHandle()->setWindowStates(form.windowHandle()->windowStates() ^ Qt::WindowMaximized);
        // The desktop answers, and the window draws again after that.
        QTest::qWait(300);
        form.update();
        QTest::qWait(300);
        QTRY_VERIFY(!(form.windowState() & Qt::WindowMaximized));
        QTRY_COMPARE(form.size(), QSize(300, 200));
        QCOMPARE(form.minimumSize(), QSize(300, 200));
        QCOMPARE(form.maximumSize(), QSize(300, 200));
        QVERIFY(form.isVisible());
    }

    void resizableWindowStaysMaximized()
    {
        TBaseForm form;
        form.resize(300, 200);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY(form.windowState() & Qt::WindowMaximized);
        QTest::qWait(100);
        QVERIFY(form.windowState() & Qt::WindowMaximized);
    }
};

QTEST_MAIN(TestBaseForm)
#include "tst_baseform.moc"
