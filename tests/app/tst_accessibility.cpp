/*
 * Tests what a screen reader and a keyboard-only user meet in the program's windows: the Polish
 * accessible names, the caption relations of the value fields, the alert read for a refused value,
 * the Tab order and its visible focus, the link opened from the keyboard, and how the about and
 * licence dialogs open and close. init builds a fresh TCalculatorWindows under the Polish locale
 * and shows and activates the main window, and cleanup drops the window pointers before the
 * windows go. initTestCase installs a hook that appends each URL the program opens to FOpened, and
 * cleanupTestCase removes it. ReadingOrder is the shared list of Tab stops that two tests walk.
 */
#include "tclv290zelvano25_vu.h"
#include "ui_goonlineframe.h"
#include "ui_licencewnd.h"
#include "ui_printresultsframe.h"
#include "ui_tclv290zelvano25_vu.h"
#include "ui_unitsconverterframe.h"
#include "ui_unitsdictionaryframe.h"

#include "aboutwnd.h"
#include "calculatorapplication.h"
#include "calculatorwindows.h"
#include "currentprinter.h"
#include "desktop.h"
#include "goonlineframe.h"
#include "libraryloader.h"
#include "licencewnd.h"
#include "modalboxwatcher.h"
#include "typevalue.h"
#include "printresultsframe.h"
#include "unitsconverterframe.h"
#include "unitsdictionaryframe.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// What a screen reader and a keyboard-only user meet in the main, about and licence windows.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void controlsHavePolishNames_data();
    void controlsHavePolishNames();
    void everyFocusableControlIsNamed();
    void valueFieldsAreLabelledByTheirCaptions();
    void errorBoxIsReadAsAlertWithItsText();
    void tabFollowsReadingOrder();
    void focusIsVisibleOnEveryStop();
    void linkOpensWithEnterAndSpace_data();
    void linkOpensWithEnterAndSpace();
    void aboutAndLicenceOpenOnFirstStopAndCloseWithEscape_data();
    void aboutAndLicenceOpenOnFirstStopAndCloseWithEscape();

private:
    // Goes through TypeValueAndEnter on the main window, so each test that calls it meets the
    // controls as a conversion leaves them.
    void Convert(const QString &text);
    // Each Tab stop of the main window in order, from the source value round to the online link;
    // the tests expect one more Tab to close the cycle on the first entry.
    QList<QWidget *> ReadingOrder() const;

    // The program's windows, made afresh for every test as start-up makes them.
    std::unique_ptr<TCalculatorWindows> FWindows;
    // Points into FWindows, like FAbout and FLicence, so these are cleared before FWindows is
    // reset.
    TCLV290ZELVANO25_VU *FWindow = nullptr;
    TAboutWnd *FAbout = nullptr;
    TLicenceWnd *FLicence = nullptr;
    // Filled by the open-URL hook; linkOpensWithEnterAndSpace clears it before each row.
    QStringList FOpened;
};

namespace {

// Returns an empty string when Qt gives no accessible interface, so a missing one fails a
// comparison or counts as unnamed instead of crashing.
QString NameOf(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

void TestAccessibility::initTestCase()
{
    // The libraries must be loaded before any window is made in init.
    QVERIFY(LoadLibraries());
    InstallCurrentPrinter();
    // The hook captures this, so cleanupTestCase removes it before the test object is destroyed.
    SetOpenUrlHook([this](const QString &url) { FOpened << url; });
}

void TestAccessibility::init()
{
    // Set before the windows are made so their texts and numbers come out Polish, such as the
    // decimal comma in "4,54609" of the relation row.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    FWindows = std::make_unique<TCalculatorWindows>();
    FWindow = &FWindows->mainWindow();
    FAbout = &FWindows->aboutWindow();
    FLicence = &FWindows->licenceWindow();
    FWindow->show();
    QApplication::setActiveWindow(FWindow);
    // The key clicks of the tests go to the focus widget, which only an active window has.
    QVERIFY(QTest::qWaitForWindowActive(FWindow));
}

void TestAccessibility::cleanup()
{
    FWindow = nullptr;
    FAbout = nullptr;
    FLicence = nullptr;
    // Destroys every window; the raw pointers were cleared first so no test can reach a destroyed
    // one.
    FWindows.reset();
}

void TestAccessibility::cleanupTestCase()
{
    SetOpenUrlHook({});
    // Puts back the C locale for anything that runs after the tests.
    QLocale::setDefault(QLocale::c());
}

void TestAccessibility::Convert(const QString &text)
{
    TypeValueAndEnter(*FWindow, text);
}

QList<QWidget *> TestAccessibility::ReadingOrder() const
{
    const Ui::TUnitsConverterFrame *frame = FWindow->controls()->UnitsConverterFrame->controls();
    const Ui::TPrintResultsFrame *print = frame->PrintResultsFrame->controls();
    // The order is the source field, its unit, the result field, its unit, swap, convert, the
    // three print buttons, about, close and the link: twelve stops.
    return {frame->ESrcValue, frame->SrcUnitFrame->controls()->CBUnits, frame->EDstValue, frame->DstUnitFrame->controls()->CBUnits,
            frame->BRevert, frame->BCalculate, print->BPrinter, print->BPreview, print->BPrint, FWindow->controls()->BHelp, FWindow->controls()->BClose,
            FWindow->controls()->GoOnlineFrame->controls()->LLink};
}

void TestAccessibility::controlsHavePolishNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("source value") << "ESrcValue" << "Wartość i jednostka źródłowa:";
    QTest::newRow("result") << "EDstValue" << "Wartość i jednostka docelowa:";
    QTest::newRow("source unit") << "SrcUnitFrame/CBUnits" << "Jednostka źródłowa";
    QTest::newRow("destination unit") << "DstUnitFrame/CBUnits" << "Jednostka docelowa";
    QTest::newRow("relation") << "LUnitsRelation" << "Przelicznik jednostek: 1 imp. gal = 4,54609 l";
    QTest::newRow("swap") << "BRevert" << "Zamień";
    QTest::newRow("convert") << "BCalculate" << "OBLICZ";
    QTest::newRow("printer") << "BPrinter" << "Drukarka...";
    QTest::newRow("preview") << "BPreview" << "Podgląd...";
    QTest::newRow("print") << "BPrint" << "Drukuj...";
    QTest::newRow("about") << "BHelp" << "O programie...";
    QTest::newRow("close") << "BClose" << "Zamknij";
    QTest::newRow("link") << "LLink" << "Kliknij tutaj, aby przejść do wersji on-line";
}

void TestAccessibility::controlsHavePolishNames()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QWidget *widget = FWindow;
    // Each part is searched below the widget found so far, so "SrcUnitFrame/CBUnits" finds the box
    // inside the source unit frame and not the destination's box of the same name.
    for (const QString &part : path.split(u'/'))
        widget = widget->findChild<QWidget *>(part);
    QVERIFY2(widget, qPrintable(path));
    QCOMPARE(NameOf(widget), name);
}

void TestAccessibility::everyFocusableControlIsNamed()
{
    // A conversion first, so the check meets the controls in the state a conversion leaves.
    Convert(QStringLiteral("10"));
    QStringList unnamed;
    for (QWidget *window : {static_cast<QWidget *>(FWindow), static_cast<QWidget *>(FAbout),
                            static_cast<QWidget *>(FLicence)}) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // The list views of the combo boxes are named by the boxes they drop from.
            if (widget->focusPolicy() == Qt::NoFocus || widget->isWindow() || widget->window() != window)
                continue;
            // A widget with a focus proxy hands its focus on, so the proxy's own name is what is
            // read.
            if (widget->focusProxy())
                continue;
            // A name of blanks only counts as unnamed.
            if (NameOf(widget).trimmed().isEmpty())
                unnamed << window->objectName() + u'/' + widget->objectName() + u' ' + widget->metaObject()->className();
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
}

void TestAccessibility::valueFieldsAreLabelledByTheirCaptions()
{
    const Ui::TUnitsConverterFrame *frame = FWindow->controls()->UnitsConverterFrame->controls();
    const std::pair<QLineEdit *, QLabel *> pairs[] = {{frame->ESrcValue, frame->Label1}, {frame->EDstValue, frame->Label2}};
    for (const auto &[field, caption] : pairs) {
        // The caption must be the field's buddy and also its single Label relation, so that a
        // screen reader announces the caption on entering the field.
        QCOMPARE(caption->buddy(), field);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
        const auto labels = iface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), caption);
    }
}

void TestAccessibility::errorBoxIsReadAsAlertWithItsText()
{
    QAccessible::Role role = QAccessible::NoRole;
    QString said;
    // Made before Convert: the watcher polls from the event loop that the message box runs, and
    // hands the box back here.
    TModalBoxWatcher watcher([&](QMessageBox *box) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        role = iface->role();
        // Read as screen readers read an alert: its labels, once.
        for (int i = 0; i < iface->childCount(); ++i) {
            // The title is skipped so that only the body text is collected.
            if (iface->child(i)->role() == QAccessible::StaticText && iface->child(i)->text(QAccessible::Name) != box->windowTitle())
                said += iface->child(i)->text(QAccessible::Name);
        }
        // An empty description keeps the same text from being read twice.
        QVERIFY(iface->text(QAccessible::Description).isEmpty());
        box->accept();
    });
    // Zero is refused as a source value, which brings up the error box.
    Convert(QStringLiteral("0"));
    QVERIFY(watcher.Seen());
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(said, QStringLiteral("Należy podać prawidłową dodatnią wartość źródłową."));
}

void TestAccessibility::tabFollowsReadingOrder()
{
    Convert(QStringLiteral("10"));
    const QList<QWidget *> expected = ReadingOrder();
    // Starts from the focus Convert leaves, which must be the first stop: with 12 stops, 12 Tabs
    // give 13 entries, the last equal to the first.
    QList<QWidget *> visited{QApplication::focusWidget()};
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    // Around once, and back to the value.
    QCOMPARE(visited, expected + QList<QWidget *>{expected.first()});

    // Shift+Tab walks back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // One Shift+Tab from the source value wraps round to the link.
    QCOMPARE(QApplication::focusWidget(), expected.last());
}

void TestAccessibility::focusIsVisibleOnEveryStop()
{
    Convert(QStringLiteral("10"));
    const QList<QWidget *> order = ReadingOrder();
    QStringList invisible;
    for (int i = 0; i < order.size(); ++i) {
        QWidget *widget = order.at(i);
        // Arrive by Tab, as a keyboard user does, and compare with the look when focus has moved on.
        order.at((i + order.size() - 1) % order.size())->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), widget);
        const QImage focused = widget->grab().toImage();
        QTest::keyClick(widget, Qt::Key_Tab);
        const QImage unfocused = widget->grab().toImage();
        // Identical pictures with and without focus mean the focus cannot be seen there.
        if (focused == unfocused)
            invisible << widget->objectName();
    }
    QVERIFY2(invisible.isEmpty(), qPrintable(invisible.join(u", ")));
}

void TestAccessibility::linkOpensWithEnterAndSpace_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestAccessibility::linkOpensWithEnterAndSpace()
{
    QFETCH(int, key);
    FOpened.clear();
    QLabel *link = FWindow->controls()->GoOnlineFrame->controls()->LLink;
    FWindow->controls()->BClose->setFocus(Qt::TabFocusReason);
    // The link is reached by Tab from the close button, as a keyboard user would reach it.
    QTest::keyClick(FWindow->controls()->BClose, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key(key));
    // One key press opens the online address exactly once, and the main window stays open.
    QCOMPARE(FOpened, QStringList{QStringLiteral("https://zelvano.pl/kalkulatory/online/runcalc.php?id=24")});
    QVERIFY(FWindow->isVisible());
}

void TestAccessibility::aboutAndLicenceOpenOnFirstStopAndCloseWithEscape_data()
{
    QTest::addColumn<bool>("licence");
    QTest::addColumn<QString>("firstFocus");
    // Enter on opening must not send the user to the browser: the about window opens on its first button.
    QTest::newRow("about") << false << "BLicence";
    QTest::newRow("licence") << true << "Memo";
}

void TestAccessibility::aboutAndLicenceOpenOnFirstStopAndCloseWithEscape()
{
    QFETCH(bool, licence);
    QFETCH(QString, firstFocus);
    QString focus;
    // Both dialogs are run with the same QDialog calls.
    QDialog *window = licence ? static_cast<QDialog *>(FLicence) : static_cast<QDialog *>(FAbout);
    bool wasShown = false;
    bool active = false;
    // The zero timer fires only once exec below is running its own event loop.
    QTimer::singleShot(0, window, [&] {
        wasShown = window->isVisible();
        // On a slow machine the timer can come round before the window system has made the
        // window active; the keys are the user's only once it is.
        active = QTest::qWaitForWindowActive(window);
        QWidget *focused = QApplication::focusWidget();
        focus = focused && focused->window() == window ? focused->objectName() : QString();
        // Escape goes to the focus widget, or to the dialog itself when nothing holds focus.
        QTest::keyClick(focused ? focused : window, Qt::Key_Escape);
        // Should Escape fail, the test must not hang.
        QTimer::singleShot(500, window, [window] { window->done(42); });
    });
    // Blocks until Escape rejects the dialog or the fallback ends it with 42, which fails the
    // comparison with Rejected.
    const int result = window->exec();
    QVERIFY(wasShown);
    QVERIFY(active);
    QCOMPARE(focus, firstFocus);
    QCOMPARE(result, int(QDialog::Rejected));
}

int main(int argc, char **argv)
{
    // The application object comes before the test object so that every window the tests make has
    // a QApplication.
    TCalculatorApplication application(argc, argv);
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
