/*
 * Tests the licence dialog in two ways. LicenceText is called directly on byte arrays with and
 * without a leading byte order mark, and each must decode to the same text with CR LF turned into
 * LF. The window itself must show the bundled Polish agreement in a read-only field, with no CR
 * and no replacement characters. Further cases check that the window returns to the first line
 * when shown again, that Escape rejects the dialog, and that arrow keys move a cursor through the
 * read-only text.
 */
#include "licencewnd.h"
#include "ui_licencewnd.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

class TestLicenceWnd : public QObject
{
    Q_OBJECT

private slots:
    void decodesByByteOrderMark_data();
    void decodesByByteOrderMark();
    void showsPolishAgreementFromResource();
    void reopensAtFirstLine();
    void escapeCloses();
    void arrowKeysMoveTheCursorThroughTheText();
};

void TestLicenceWnd::decodesByByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Polish letters in each encoding, with a CR LF line end.
    QTest::newRow("code page 1250") << QByteArray("\xA3\xF3" "d" "\x9F" ",\r\n" "\x9F" "r" "\xF3" "d" "\xB3" "o") << "Łódź,\nźródło";
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF\xC5\x81\xC3\xB3\x64\xC5\xBA,\r\n\xC5\xBAr\xC3\xB3\x64\xC5\x82o")
                                     << "Łódź,\nźródło";
    // The size is passed because these bytes contain zero bytes, which would end a plain C string
    // early.
    QTest::newRow("UTF-16 LE with mark") << QByteArray("\xFF\xFE\x41\x01\x0D\x00\x0A\x00\x7A\x01", 10) << "Ł\nź";
}

void TestLicenceWnd::decodesByByteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Each row compares the whole decoded string, so a stray mark character or a leftover CR would
    // fail the check.
    QCOMPARE(LicenceText(bytes), text);
}

void TestLicenceWnd::showsPolishAgreementFromResource()
{
    TLicenceWnd window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString text = window.controls()->Memo->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("UMOWA LICENCYJNA UŻYTKOWNIKA KOŃCOWEGO\n")));
    QVERIFY(text.contains(QStringLiteral("Wyłączenie gwarancji")));
    QVERIFY(!text.contains(u'\r'));
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QVERIFY(window.controls()->Memo->isReadOnly());
    QCOMPARE(window.windowTitle(), QStringLiteral("Licencja"));
}

void TestLicenceWnd::reopensAtFirstLine()
{
    TLicenceWnd window;
    // Shrinking to the minimum size makes the agreement overflow, so the scroll bar has a range;
    // the next check guards that precondition.
    window.resize(window.minimumSize());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar *bar = window.controls()->Memo->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Both the cursor and the bar are moved to the end, so the later checks show that showing the
    // window again resets each of them.
    window.controls()->Memo->moveCursor(QTextCursor::End);
    bar->setValue(bar->maximum());
    QCOMPARE(bar->value(), bar->maximum());

    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(window.controls()->Memo->textCursor().position(), 0);
}

void TestLicenceWnd::escapeCloses()
{
    TLicenceWnd window;
    // The key is sent from a zero-delay timer because exec() blocks; the timer fires once the
    // dialog's own event loop runs. Escape goes to the focused child if there is one, as a real
    // key press would.
    QTimer::singleShot(0, &window, [&] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    });
    QCOMPARE(window.exec(), int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
}

// A screen reader reads the line the cursor comes to; a read-only text without a cursor is read no
// further than its first line.
void TestLicenceWnd::arrowKeysMoveTheCursorThroughTheText()
{
    TLicenceWnd window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPlainTextEdit *memo = window.controls()->Memo;
    QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_Down);
    // Two Down presses from block 0 reach block 2, which also shows that the cursor starts on the
    // first line.
    QCOMPARE(memo->textCursor().blockNumber(), 2);
    // Still read-only.
    QTest::keyClicks(memo, QStringLiteral("x"));
    QVERIFY(!memo->document()->isModified());
}

QTEST_MAIN(TestLicenceWnd)
#include "tst_licencewnd.moc"
