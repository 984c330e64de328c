/*
 * Exercises the print preview window through its public slots, its generated controls, simulated
 * input and accessibility queries, checking page navigation, zoom limits, fitting, the scale box,
 * modal results, keyboard shortcuts and how the page picture is drawn within memory. Most tests
 * build a TShownPreview, which paginates a fixture script and shows the window on it non-modally.
 * Modal tests instead run exec() and act from a zero-delay timer that fires inside the window's
 * own event loop. Memory shortage is simulated in two ways: by swapping the image library's bitmap
 * creation function for one that refuses large sizes, and by re-running this executable with a
 * flag so that main routes it to RunUnderMemoryLimit under a real address-space limit. Image
 * checks count dark pixels rather than comparing exact pictures, except where the same page is
 * shown again.
 */
#include "printingfixture.h"

#include "../app/modalboxwatcher.h"
#include "imagelibrary.h"
#include "pageimage.h"
#include "printpreviewform.h"
#include "previewglyphs.h"
#include "ui_printpreviewform.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

// A preview window shown (not modally) on a paginated document, as the printing service leaves it.
struct TShownPreview
{
    // The page size defaults to an A4 sheet in screen pixels, and the document is paginated at
    // that size. The window is then given the same page size before it is bound to the document,
    // so its first show already has a page to draw.
    explicit TShownPreview(const char *fixture, QSize page = QSize(A4ScreenWidth, A4ScreenHeight))
        : Document(FixtureScript(fixture), page.width(), page.height())
    {
        Window.SetPage(page.width(), page.height());
        Window.SetRendObj(Document.Index);
        Window.show();
        // Waits until the window is really on screen, so later checks see laid-out controls and a
        // drawn picture.
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
    }
    // Detaches the window from the document before either member is destroyed. Window is declared
    // last, so it is destroyed before Document.
    ~TShownPreview() { Window.SetRendObj(0); }

    // The generated form's widgets; the accessors below read the page label, the scale box text,
    // the drawn picture and the scroll area from it.
    Ui::TPrintPreviewWnd &controls() { return *Window.controls(); }
    QString PageText() { return controls().LPageNumber->text(); }
    QString ScaleText() { return controls().CBScale->currentText(); }
    QImage Picture() { return Window.Image()->Picture(); }
    QScrollArea *ScrollBox() { return controls().ScrollBox; }

    TPaginatedDocument Document;
    TPrintPreviewWnd Window;
};

// Samples every second pixel in each direction, so the count is about a quarter of the dark area.
// A pixel counts as dark when its grey level is below 128; the tests compare counts, never
// absolute areas.
int DarkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// The image library as it behaves when memory runs out: bitmaps above a size are refused.
ImageLib_ContextBitmap_Create_t RealCreate = nullptr;
// A pixel count, not bytes: the product of width and height is compared against it.
constexpr qint64 AvailablePixels = qint64(4000) * 4000; // 400 % of an A4 page fits, 500 % does not

// Has the same signature as the library entry point, so it can be stored in the function pointer
// the library exposes.
std::uint32_t IMAGELIB_CALL CreateWithinMemory(IL_HDC hRefDC, std::int32_t lWidth, std::int32_t lHeight,
                                              std::uint8_t nBpp)
{
    // Multiplies in qint64 so that very large widths and heights cannot overflow int. A result of
    // 0 is the refusal; any size within the limit is passed on to the saved real function.
    return qint64(lWidth) * lHeight > AvailablePixels ? 0 : RealCreate(hRefDC, lWidth, lHeight, nBpp);
}

// Memory runs short for the time of one test.
struct TShortOfMemory
{
    // Saves the real entry point and installs the refusing one for the lifetime of the object.
    // Only one instance may be alive at a time, because RealCreate is a single global.
    TShortOfMemory()
    {
        RealCreate = ImageLib_ContextBitmap_Create;
        ImageLib_ContextBitmap_Create = CreateWithinMemory;
    }
    // Restores the real function when the test's scope ends, even if a QVERIFY returned early.
    ~TShortOfMemory() { ImageLib_ContextBitmap_Create = RealCreate; }
};

// Under a real memory limit (run in a child process: the limit is for the whole process): the preview
// is shown, then asked for 500 % and 200 %; every message box and the state after each step is written
// to stdout.
int RunUnderMemoryLimit(int argc, char **argv)
{
    // The child process needs its own application, printing modules and printer, because main
    // hands control here before any of them are set up.
    QApplication application(argc, argv);
    LoadPrintingModules();
    UsePdfPrinter();
    // Shown before the limit is set, so the memory that showing needs at 100 % is counted in the
    // baseline.
    TShownPreview preview("conversion.xml");
    QTimer watcher;
    // Polls every 10 ms for a visible modal message box, prints its text and accepts it. The timer
    // also fires inside the nested event loop of a box opened by DoSelectScale, so the scale
    // change below does not block.
    QObject::connect(&watcher, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
            std::printf("message: %s\n", box->text().toUtf8().constData());
            box->accept();
        }
    });
    watcher.start(10);
    // From here on the process may take about 100 MB more: a page at 500 % needs two buffers of 85 MB.
    QFile statm(QStringLiteral("/proc/self/statm"));
    // Exit code 2 marks a failure to set up the limit; the parent test expects exit code 0.
    if (!statm.open(QIODevice::ReadOnly))
        return 2;
    // The first field of /proc/self/statm is the total program size in pages; multiplied by the
    // page size it gives the bytes of address space in use now.
    const rlim_t used = statm.readAll().split(' ').value(0).toULongLong() * rlim_t(::sysconf(_SC_PAGESIZE));
    // The soft and hard limits are both set to the current use plus 100 MiB. For example, 300 MiB
    // in use gives a limit of 400 MiB.
    const rlimit limit{used + (rlim_t(100) << 20), used + (rlim_t(100) << 20)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    // 500 % is expected to fail and fall back; 200 % afterwards checks that the window is still
    // usable under the same limit.
    for (const char *scale : {"500%", "200%"}) {
        preview.controls().CBScale->setEditText(QString::fromLatin1(scale));
        preview.Window.DoSelectScale();
        // Each line gives the requested scale, the scale the box shows after the request, and the
        // image widget's size; the parent compares these lines exactly.
        std::printf("%s: %s %dx%d\n", scale, qPrintable(preview.ScaleText()), preview.Window.Image()->width(),
                    preview.Window.Image()->height());
    }
    // Flushes stdout before returning, because the parent reads the output only after the child
    // has finished.
    std::fflush(stdout);
    return 0;
}

// Dark pixels in the top left part of a picture, where a page's text begins.
int DarkPixelsTopLeft(const QImage &image)
{
    // Samples every third pixel of the top fifth and left half, where a rendered page's first
    // lines lie, so that a blank or wrongly offset drawing gives a count near zero.
    int count = 0;
    for (int y = 0; y < image.height() / 5; y += 3)
        for (int x = 0; x < image.width() / 2; x += 3)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// An A0 sheet at 96 pixels per inch: 57 MB of picture at 100 %, 1.4 GB at 500 % (5.7 GB at a pixel ratio of 2).
constexpr int A0ScreenWidth = 3178;
constexpr int A0ScreenHeight = 4493;
// 256 MiB, that is 268,435,456 bytes, compared against QImage::sizeInBytes of the drawn picture.
constexpr qsizetype PictureBudget = qsizetype{256} << 20;

} // namespace

// Each private slot is run by QTest in declaration order; the _data slots supply rows for the test
// of the same name.
class TestPrintPreviewWnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onePageDocumentShowsPageOneOfOneWithNavigationDisabled();
    void navigationEnablesButtonsByPositionAndRendersThatPage();
    void pageIsDrawnWhiteWithTextAtDisplayedSize();
    void zoomStepsByQuarterBetweenLimits();
    void fitScalesPageIntoScrollBoxAndCentresIt();
    void scaleBoxAppliesTypedDigitsOnEnter_data();
    void scaleBoxAppliesTypedDigitsOnEnter();
    void pickedScaleEntryStaysSelected();
    void buttonsAndEscapeGiveModalResults_data();
    void buttonsAndEscapeGiveModalResults();
    void everyShowStartsOnPageOneAtFullSize();
    void closingGivesPageMemoryBackAndNextShowStartsSmall();
    void memoryRunningOutIsToldAndSmallerScaleStaysUsable();
    void realMemoryLimitIsToldAndSmallerScaleStaysUsable();
    void firstShowMaximisesOnlyOnce();
    void cannotBeMadeSmallerThanCreated();
    void wheelScrollsPageVerticallyWithoutTurningIt();
    void turningPageScrollsBackToTopLeft();
    void smallPageIsCentredInScrollBox();
    void titleGoesIntoCaption();
    void scaleBoxTextKeepsItsRoomWhenTheStyleChanges();
    void printerButtonOpensSetupOfCurrentPrinter();
    void speedButtonGlyphsHaveDisabledState();
    void keysReachEveryAction_data();
    void keysReachEveryAction();
    void controlsAreNamedForScreenReaders();
    void largeSheetIsDrawnWithinThePictureBudget();
    void pageTooLargeToDrawShowsAMessage();
};

// Loads the printing modules and selects the PDF printer once for every test in this process; the
// child process does the same on its own.
void TestPrintPreviewWnd::initTestCase()
{
    LoadPrintingModules();
    UsePdfPrinter();
}

void TestPrintPreviewWnd::onePageDocumentShowsPageOneOfOneWithNavigationDisabled()
{
    TShownPreview preview("conversion.xml");
    // The page label names the current page and the page count.
    QCOMPARE(preview.PageText(), QStringLiteral("Strona 1 z 1"));
    auto &c = preview.controls();
    // With a single page, neither direction can be navigated, and the range button is disabled as
    // well.
    for (QWidget *button : {static_cast<QWidget *>(c.BFirst), static_cast<QWidget *>(c.BPrevious),
                            static_cast<QWidget *>(c.BNext), static_cast<QWidget *>(c.BLast),
                            static_cast<QWidget *>(c.BRange)})
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    QVERIFY(c.SBZoomIn->isEnabled());
    QVERIFY(c.SBZoomOut->isEnabled());
    QVERIFY(c.SBFit->isEnabled());
    QCOMPARE(preview.ScaleText(), QStringLiteral("100%"));
    // The scale box has ten entries, from 25 % up to 500 %; later tests pick entries by index from
    // this list.
    QCOMPARE(c.CBScale->count(), 10);
    QCOMPARE(c.CBScale->itemText(0), QStringLiteral("25%"));
    QCOMPARE(c.CBScale->itemText(9), QStringLiteral("500%"));
}

void TestPrintPreviewWnd::navigationEnablesButtonsByPositionAndRendersThatPage()
{
    TShownPreview preview("threepages.xml");
    QCOMPARE(preview.Document.PageCount(), 3);
    auto &c = preview.controls();
    struct TState { const char *text; bool back; bool forward; };
    // All four navigation buttons are checked in pairs: First and Previous follow whether a page
    // lies before the current one, Next and Last whether one lies after it.
    const auto check = [&](const TState &state) {
        QCOMPARE(preview.PageText(), QString::fromLatin1(state.text));
        QCOMPARE(c.BFirst->isEnabled(), state.back);
        QCOMPARE(c.BPrevious->isEnabled(), state.back);
        QCOMPARE(c.BNext->isEnabled(), state.forward);
        QCOMPARE(c.BLast->isEnabled(), state.forward);
    };
    check({"Strona 1 z 3", false, true});
    const QImage first = preview.Picture();

    // Turning back on page 1 does nothing.
    preview.Window.BPreviousClick();
    check({"Strona 1 z 3", false, true});

    QTest::mouseClick(c.BNext, Qt::LeftButton);
    check({"Strona 2 z 3", true, true});
    const QImage second = preview.Picture();
    QVERIFY(second != first);

    QTest::mouseClick(c.BLast, Qt::LeftButton);
    check({"Strona 3 z 3", true, false});
    QVERIFY(preview.Picture() != second);
    preview.Window.BNextClick();
    check({"Strona 3 z 3", true, false});

    QTest::mouseClick(c.BPrevious, Qt::LeftButton);
    check({"Strona 2 z 3", true, true});
    // Returning to a page gives a picture equal to the first drawing of it, so the rendering is
    // repeatable.
    QCOMPARE(preview.Picture(), second);

    QTest::mouseClick(c.BFirst, Qt::LeftButton);
    check({"Strona 1 z 3", false, true});
    QCOMPARE(preview.Picture(), first);
}

void TestPrintPreviewWnd::pageIsDrawnWhiteWithTextAtDisplayedSize()
{
    TShownPreview preview("conversion.xml");
    TPageImage *image = preview.Window.Image();
    QCOMPARE(image->size(), QSize(A4ScreenWidth, A4ScreenHeight));
    const QImage picture = preview.Picture();
    // The picture is drawn at the window's device pixel ratio, so its pixel size is the widget
    // size times the ratio, rounded up.
    const qreal ratio = preview.Window.devicePixelRatioF();
    QCOMPARE(picture.devicePixelRatio(), ratio);
    QCOMPARE(picture.size(), QSize(qCeil(A4ScreenWidth * ratio), qCeil(A4ScreenHeight * ratio)));
    // Both opposite corners are checked, because page margins leave them white whatever the text
    // is.
    QCOMPARE(picture.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(picture.width() - 1, picture.height() - 1), qRgb(255, 255, 255));
    const int textAt100 = DarkPixels(picture);
    QVERIFY(textAt100 > 100);

    // At 200 % the same text covers about four times the pixels: the renderer draws scaled, not clipped.
    for (int step = 0; step < 4; ++step)
        preview.Window.SBZoomInClick();
    QCOMPARE(image->size(), QSize(2 * A4ScreenWidth, 2 * A4ScreenHeight));
    const int textAt200 = DarkPixels(preview.Picture());
    QVERIFY2(textAt200 > 3 * textAt100 && textAt200 < 5 * textAt100,
             qPrintable(QStringLiteral("%1 vs %2").arg(textAt200).arg(textAt100)));
}

void TestPrintPreviewWnd::zoomStepsByQuarterBetweenLimits()
{
    TShownPreview preview("conversion.xml");
    auto &c = preview.controls();
    // Sixteen clicks go from 125 % to 500 %. The image width is the page width times the scale,
    // rounded down.
    for (int percent = 125; percent <= 500; percent += 25) {
        QVERIFY(c.SBZoomIn->isEnabled());
        QTest::mouseClick(c.SBZoomIn, Qt::LeftButton);
        QCOMPARE(preview.ScaleText(), QStringLiteral("%1%").arg(percent));
        QCOMPARE(preview.Window.Image()->width(), static_cast<int>(std::floor(A4ScreenWidth * percent / 100.0)));
    }
    QVERIFY(!c.SBZoomIn->isEnabled());
    // A further step at the maximum, made through the slot because the button is now disabled,
    // leaves the scale at 5.0.
    preview.Window.SBZoomInClick();
    QCOMPARE(preview.Window.Scale(), 5.0);

    // Nineteen clicks go back down to 25 %, after which Zoom out is disabled and Zoom in is
    // enabled again.
    for (int percent = 475; percent >= 25; percent -= 25) {
        QVERIFY(c.SBZoomOut->isEnabled());
        QTest::mouseClick(c.SBZoomOut, Qt::LeftButton);
        QCOMPARE(preview.ScaleText(), QStringLiteral("%1%").arg(percent));
    }
    QVERIFY(!c.SBZoomOut->isEnabled());
    QVERIFY(c.SBZoomIn->isEnabled());
    preview.Window.SBZoomOutClick();
    QCOMPARE(preview.Window.Scale(), 0.25);
    // No busy cursor may be left behind after the zoom changes.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void TestPrintPreviewWnd::fitScalesPageIntoScrollBoxAndCentresIt()
{
    TShownPreview preview("conversion.xml");
    preview.Window.showNormal();
    preview.Window.resize(1200, 500);
    // QTRY_COMPARE waits for the window manager to apply the size after leaving the maximised
    // state.
    QTRY_COMPARE(preview.Window.size(), QSize(1200, 500));
    preview.Window.SBZoomInClick(); // scroll bars shown before the fit must not shrink it

    QTest::mouseClick(preview.controls().SBFit, Qt::LeftButton);
    const QSize area = preview.ScrollBox()->maximumViewportSize();
    TPageImage *image = preview.Window.Image();
    // A wide, low area: the page takes its full height (the scale comes from the fitted width) and is centred across.
    QVERIFY2(image->height() <= area.height() && image->height() >= area.height() - 1,
             qPrintable(QStringLiteral("%1 in %2").arg(image->height()).arg(area.height())));
    const double scale = preview.Window.Scale();
    // The scale is the fitted width over the page width, without rounding to whole percent,
    // although the box shows it rounded down.
    QCOMPARE(scale, static_cast<double>(image->width()) / A4ScreenWidth);
    // The fitted width follows from the area's height and the page's aspect ratio, within one
    // pixel.
    QVERIFY(std::abs(image->width() - area.height() * double(A4ScreenWidth) / A4ScreenHeight) <= 1.0);
    QCOMPARE(preview.ScaleText(), QStringLiteral("%1%").arg(static_cast<int>(std::floor(scale * 100))));
    const QWidget *holder = image->parentWidget();
    // Centring rounds an odd remainder up. For example, a holder 901 wide with an image 400 wide
    // gives (901 - 400 + 1) / 2 = 251.
    QCOMPARE(image->pos(), QPoint((holder->width() - image->width() + 1) / 2,
                                  (holder->height() - image->height() + 1) / 2));
    QVERIFY(image->y() <= 1);
    // Both scroll ranges are zero, so the fitted page needs no scrolling.
    QCOMPARE(preview.ScrollBox()->verticalScrollBar()->maximum(), 0);
    QCOMPARE(preview.ScrollBox()->horizontalScrollBar()->maximum(), 0);

    // Zooming steps on from the fitted scale.
    preview.Window.SBZoomInClick();
    // Zoom in adds exactly 0.25 to the unrounded fitted scale; it does not snap to a multiple of
    // 25 %.
    QCOMPARE(preview.Window.Scale(), scale + 0.25);

    // A fit into a larger area may go past the zoom range.
    preview.Window.resize(3000, 2400);
    QTRY_COMPARE(preview.Window.size(), QSize(3000, 2400));
    preview.Window.SBFitClick();
    // In an area this large, fitting scales the page above 100 %.
    QVERIFY(preview.Window.Scale() > 1.0);
    QVERIFY(preview.Window.Image()->height() >= preview.ScrollBox()->maximumViewportSize().height() - 1);
    QCOMPARE(preview.ScrollBox()->verticalScrollBar()->maximum(), 0);
}

void TestPrintPreviewWnd::scaleBoxAppliesTypedDigitsOnEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("shown");

    // The digits "15" are read from "1,5x" as 15 %, which is then raised to the 25 % minimum.
    QTest::newRow("digits among other characters, raised to the minimum") << "1,5x" << 0.25 << "25%";
    QTest::newRow("no digits changes nothing") << "abc" << 1.0 << "abc";
    QTest::newRow("zero changes nothing") << "0%" << 1.0 << "0%";
    // 0.29 * 100 in double is just below 29, so the floor shows 28 %.
    QTest::newRow("shown as the floor of a double product") << "29" << 0.29 << "28%";
    QTest::newRow("lowered to the maximum") << "800%" << 5.0 << "500%";
    // A number too large to read is treated like zero: the scale stays at 1.0 and the typed text
    // is left in the box.
    QTest::newRow("too many digits count as zero") << "99999999999" << 1.0 << "99999999999";
    QTest::newRow("plain percentage") << "150" << 1.5 << "150%";
}

void TestPrintPreviewWnd::scaleBoxAppliesTypedDigitsOnEnter()
{
    QFETCH(QString, typed);
    QFETCH(double, scale);
    QFETCH(QString, shown);

    TShownPreview preview("conversion.xml");
    QLineEdit *edit = preview.controls().CBScale->lineEdit();
    // Typing goes through the combo box's line edit, so Return reaches the box's own handling
    // rather than the dialog's default button.
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(preview.Window.Scale(), scale);
    QCOMPARE(preview.ScaleText(), shown);
    QCOMPARE(preview.Window.Image()->width(), static_cast<int>(std::floor(A4ScreenWidth * scale)));
    // Enter in the box applies the scale only: it neither prints nor closes the window.
    QVERIFY(preview.Window.isVisible());
    // A result of 0 means the dialog was never accepted or rejected.
    QCOMPARE(preview.Window.result(), 0);
}

void TestPrintPreviewWnd::pickedScaleEntryStaysSelected()
{
    TShownPreview preview("conversion.xml");
    QComboBox *box = preview.controls().CBScale;
    box->showPopup();
    QAbstractItemView *list = box->view();
    // The popup opens asynchronously, so the test waits for the list before clicking an entry.
    QTRY_VERIFY(list->isVisible());
    // Entry 7 is the 300 % entry; it is scrolled into view so that its rectangle can be clicked.
    const QModelIndex entry = box->model()->index(7, 0);
    QCOMPARE(entry.data().toString(), QStringLiteral("300%"));
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());

    QCOMPARE(preview.Window.Scale(), 3.0);
    QCOMPARE(box->currentIndex(), 7);
    QCOMPARE(box->currentText(), QStringLiteral("300%"));

    // Any other change writes the scale again and clears the selection.
    preview.Window.SBZoomInClick();
    // After a zoom step the box shows edited text with no current index, here 300 % + 25 % = 325
    // %.
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QStringLiteral("325%"));
}

void TestPrintPreviewWnd::buttonsAndEscapeGiveModalResults_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    // Printing ends exec with 1; every way of closing the window ends it with 2.
    QTest::newRow("Drukuj") << "print" << 1;
    QTest::newRow("Zamknij") << "close" << 2;
    QTest::newRow("Escape") << "escape" << 2;
    QTest::newRow("close box") << "closebox" << 2;
}

void TestPrintPreviewWnd::buttonsAndEscapeGiveModalResults()
{
    QFETCH(QString, action);
    QFETCH(int, result);

    TPaginatedDocument document(FixtureScript("conversion.xml"), A4ScreenWidth, A4ScreenHeight);
    TPrintPreviewWnd window;
    window.SetPage(A4ScreenWidth, A4ScreenHeight);
    window.SetRendObj(document.Index);
    bool acted = false;
    // A zero-delay timer with the window as context fires once exec's loop is running, so the
    // window is then the active modal widget.
    QTimer::singleShot(0, &window, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QCOMPARE(modal, &window);
        acted = true;
        if (action == u"print")
            QTest::mouseClick(window.controls()->BPrint, Qt::LeftButton);
        else if (action == u"close")
            QTest::mouseClick(window.controls()->BClose, Qt::LeftButton);
        else if (action == u"escape")
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key_Escape);
        else
            modal->close();
    });
    // acted proves that the timer ran and exec was not ended some other way.
    QCOMPARE(window.exec(), result);
    QVERIFY(acted);
    QVERIFY(!window.isVisible());
}

void TestPrintPreviewWnd::everyShowStartsOnPageOneAtFullSize()
{
    TShownPreview preview("threepages.xml");
    // Leaves the window on the last page at 125 % before hiding it, so the reset on showing again
    // is observable.
    preview.Window.BLastClick();
    preview.Window.SBZoomInClick();
    preview.Window.hide();
    preview.Window.show();
    QCOMPARE(preview.PageText(), QStringLiteral("Strona 1 z 3"));
    QCOMPARE(preview.Window.Scale(), 1.0);
    QCOMPARE(preview.ScaleText(), QStringLiteral("100%"));
    // The entry count stays at ten, so showing again does not add or drop entries.
    QCOMPARE(preview.controls().CBScale->count(), 10);
}

void TestPrintPreviewWnd::closingGivesPageMemoryBackAndNextShowStartsSmall()
{
    TShownPreview preview("conversion.xml");
    // The text is set and the slot called directly, the same path that Return in the box takes.
    preview.controls().CBScale->setEditText(QStringLiteral("500%"));
    preview.Window.DoSelectScale();
    QCOMPARE(preview.Window.Image()->size(), QSize(A4ScreenWidth * 5, A4ScreenHeight * 5));
    // At a high pixel ratio the picture is drawn coarser to fit the budget, but at no less than one
    // device pixel a pixel, and as sharp as the budget allows: an eighth more would not fit.
    const qreal density = preview.Window.Image()->Canvas().devicePixelRatio();
    // The bytes of the 500 % picture at density d, at four bytes a pixel, with each side rounded
    // up as when the picture is drawn.
    const auto bytesAt = [](qreal d) { return qint64{qCeil(A4ScreenWidth * 5 * d)} * qCeil(A4ScreenHeight * 5 * d) * 4; };
    // The density never falls below one device pixel a pixel, unless the window's own ratio is
    // already lower than one.
    QVERIFY(density >= std::min(preview.Window.devicePixelRatioF(), 1.0));
    QVERIFY(preview.Window.Image()->Canvas().sizeInBytes() <= PictureBudget);
    if (density < preview.Window.devicePixelRatioF())
        QVERIFY2(bytesAt(density + 0.125) > PictureBudget, qPrintable(QString::number(density)));
    preview.Window.hide();
    // Hiding frees the drawn picture.
    QVERIFY(preview.Window.Image()->Canvas().isNull());

    // The printing service paginates on the page canvas before the next show: at 100 %, not at 500 %.
    QVERIFY(preview.Window.PageCanvas());
    QCOMPARE(preview.Window.Image()->Canvas().size(), QSize(A4ScreenWidth, A4ScreenHeight));
}

void TestPrintPreviewWnd::memoryRunningOutIsToldAndSmallerScaleStaysUsable()
{
    TShownPreview preview("conversion.xml");
    // Declared after the preview, so the real bitmap function is restored before the preview is
    // destroyed.
    const TShortOfMemory shortOfMemory;
    const QImage full = preview.Picture();

    QString text;
    {
        TModalBoxWatcher watcher([&](QMessageBox *box) {
            text = box->text();
            box->accept();
        });
        preview.controls().CBScale->setEditText(QStringLiteral("500%"));
        preview.Window.DoSelectScale();
        QVERIFY(watcher.Seen());
    }
    // The message names the refused scale and the scale the preview returns to.
    QCOMPARE(text, QStringLiteral("Za mało pamięci, aby pokazać stronę w skali 500%. Podgląd wraca do skali 100%."));
    // The page shown before is shown again, and the scale box says so.
    QCOMPARE(preview.Window.Scale(), 1.0);
    QCOMPARE(preview.ScaleText(), QStringLiteral("100%"));
    QCOMPARE(preview.Window.Image()->size(), QSize(A4ScreenWidth, A4ScreenHeight));
    // The fallback shows a picture identical to the one drawn before the refused request.
    QCOMPARE(preview.Picture(), full);
    QVERIFY(preview.controls().SBZoomIn->isEnabled());

    // A smaller scale that fits the memory is drawn as usual.
    preview.controls().CBScale->setEditText(QStringLiteral("400%"));
    preview.Window.DoSelectScale();
    QCOMPARE(preview.Window.Scale(), 4.0);
    QCOMPARE(preview.Window.Image()->size(), QSize(A4ScreenWidth * 4, A4ScreenHeight * 4));
    // At 400 % the same text covers more sampled pixels than at 100 %, so the page really was
    // redrawn larger.
    QVERIFY(DarkPixels(preview.Picture()) > DarkPixels(full));
}

void TestPrintPreviewWnd::realMemoryLimitIsToldAndSmallerScaleStaysUsable()
{
#if defined(__SANITIZE_ADDRESS__)
    // With the address sanitizer, the limit would be used up by shadow memory before the preview
    // is shown.
    QSKIP("the sanitizer's shadow memory does not fit under an address-space limit");
#endif
    QProcess child;
    // Runs this same executable with the flag that main hands to RunUnderMemoryLimit.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--under-memory-limit")});
    // Sixty seconds allows for the child's own start-up and rendering.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The child prints the box's text first, then the shown scale and size after each request: 500
    // % falls back to 100 %, and 200 % is drawn at double size.
    QCOMPARE(lines, (QStringList{
        QStringLiteral("message: Za mało pamięci, aby pokazać stronę w skali 500%. Podgląd wraca do skali 100%."),
        QStringLiteral("500%: 100% %1x%2").arg(A4ScreenWidth).arg(A4ScreenHeight),
        QStringLiteral("200%: 200% %1x%2").arg(A4ScreenWidth * 2).arg(A4ScreenHeight * 2)}));
}

void TestPrintPreviewWnd::firstShowMaximisesOnlyOnce()
{
    TShownPreview preview("conversion.xml");
    // The first show maximises the window, possibly after a delay, so the test waits for it.
    QTRY_VERIFY(preview.Window.isMaximized());
    preview.Window.showNormal();
    QTRY_VERIFY(!preview.Window.isMaximized());
    preview.Window.hide();
    preview.Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview.Window));
    // Gives any delayed maximise time to happen before the check that none did on the second show.
    QTest::qWait(20);
    QVERIFY(!preview.Window.isMaximized());
}

void TestPrintPreviewWnd::cannotBeMadeSmallerThanCreated()
{
    TPrintPreviewWnd window;
    const QSize created = window.size();
    // The size at construction is also the minimum size.
    QCOMPARE(created, QSize(828, 400));
    window.resize(300, 200);
    QCOMPARE(window.size(), created);
    // Each dimension is clamped on its own: a width of 900 is kept, while a height of 300 is
    // raised to 400.
    window.resize(900, 300);
    QCOMPARE(window.size(), QSize(900, 400));
}

void TestPrintPreviewWnd::wheelScrollsPageVerticallyWithoutTurningIt()
{
    TShownPreview preview("threepages.xml");
    // 200 % makes the page taller than the viewport, so the vertical bar has room to move.
    for (int step = 0; step < 4; ++step)
        preview.Window.SBZoomInClick();
    QScrollBar *bar = preview.ScrollBox()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QVERIFY(bar->maximum() > 500);

    // The picture, the scale box and the panel all pass a wheel notch on to the page's scroll bar;
    // the box must not change the scale.
    for (QWidget *target : {static_cast<QWidget *>(preview.Window.Image()),
                            static_cast<QWidget *>(preview.controls().CBScale),
                            static_cast<QWidget *>(preview.controls().Panel1)}) {
        const int before = bar->value();
        const QPoint at = target->rect().center();
        // A delta of -120 is one notch downwards, which moves the bar by 120.
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QVERIFY(wheel.isAccepted());
        QCOMPARE(bar->value(), before + 120);
    }
    QCOMPARE(preview.PageText(), QStringLiteral("Strona 1 z 3"));
    QCOMPARE(preview.ScaleText(), QStringLiteral("200%"));

    // Three notches left the bar at 360, and WheelScroll(200) moves it back up to 160.
    preview.Window.WheelScroll(200);
    QCOMPARE(bar->value(), 160);
}

void TestPrintPreviewWnd::turningPageScrollsBackToTopLeft()
{
    TShownPreview preview("threepages.xml");
    // Three steps give 175 %, so both scroll bars have a range.
    preview.Window.SBZoomInClick();
    preview.Window.SBZoomInClick();
    preview.Window.SBZoomInClick();
    QScrollBar *across = preview.ScrollBox()->horizontalScrollBar();
    QScrollBar *down = preview.ScrollBox()->verticalScrollBar();
    across->setValue(across->maximum() / 2);
    down->setValue(down->maximum() / 2);
    QVERIFY(across->value() > 0 && down->value() > 0);

    preview.Window.BNextClick();
    QCOMPARE(across->value(), 0);
    QCOMPARE(down->value(), 0);
    // The image itself is back at the origin of its holder, not just the scroll bars.
    QCOMPARE(preview.Window.Image()->pos(), QPoint(0, 0));
}

void TestPrintPreviewWnd::smallPageIsCentredInScrollBox()
{
    TShownPreview preview("conversion.xml");
    preview.Window.showNormal();
    preview.Window.resize(1001, 1400);
    QTRY_COMPARE(preview.Window.size(), QSize(1001, 1400));
    // Two steps down give 50 %, smaller than the viewport in both directions.
    preview.Window.SBZoomOutClick();
    preview.Window.SBZoomOutClick();
    TPageImage *image = preview.Window.Image();
    QCOMPARE(image->size(), QSize(396, 561));
    const QSize area = image->parentWidget()->size();
    // The holder fills the whole viewport, so centring uses the full area.
    QCOMPARE(area, preview.ScrollBox()->maximumViewportSize());
    // The image is centred with the same rounding as after a fit.
    QCOMPARE(image->pos(), QPoint((area.width() - 396 + 1) / 2, (area.height() - 561 + 1) / 2));

    // Repositioned after every resize.
    preview.Window.resize(1300, 1500);
    QTRY_COMPARE(preview.Window.size(), QSize(1300, 1500));
    const QSize larger = image->parentWidget()->size();
    QCOMPARE(image->pos(), QPoint((larger.width() - 396 + 1) / 2, (larger.height() - 561 + 1) / 2));
}

void TestPrintPreviewWnd::titleGoesIntoCaption()
{
    TPrintPreviewWnd window;
    window.SetTitle(QStringLiteral("Konwersja jednostek objętości"));
    // The caption wraps the title in square brackets after a fixed prefix, while Title() returns
    // the plain title.
    QCOMPARE(window.windowTitle(), QStringLiteral("Podgląd wydruku [Konwersja jednostek objętości]"));
    QCOMPARE(window.Title(), QStringLiteral("Konwersja jednostek objętości"));
}

// Adwaita gives every line edit it polishes 8 px of text margin a side, which the narrow scale box
// cannot spare; a style that comes after the window was set up polishes the box again.
void TestPrintPreviewWnd::scaleBoxTextKeepsItsRoomWhenTheStyleChanges()
{
    // The style is owned here and outlives both widgets that use it within this test.
    const std::unique_ptr<QStyle> adwaita(QStyleFactory::create(QStringLiteral("Adwaita")));
    if (!adwaita)
        QSKIP("The Adwaita style (adwaita-qt6) is not installed.");
    QLineEdit plain;
    // Polished first, so setStyle below polishes the widget again under the new style, as a style
    // change after set-up does.
    plain.ensurePolished();
    plain.setStyle(adwaita.get());
    // The style still adds margins to the line edits it polishes, so the check below means something.
    QVERIFY(plain.textMargins() != QMargins());

    TPrintPreviewWnd window;
    // The window is polished before the style change, so the check covers the box being polished
    // again later.
    window.ensurePolished();
    QLineEdit *edit = window.controls()->CBScale->lineEdit();
    edit->setStyle(adwaita.get());
    QCOMPARE(edit->textMargins(), QMargins());
}

void TestPrintPreviewWnd::printerButtonOpensSetupOfCurrentPrinter()
{
    TShownPreview preview("conversion.xml");
    QPrinter *dialogPrinter = nullptr;
    QWidget *dialogParent = nullptr;
    QString accept;
    // The click opens the dialog modally; this timer fires inside the dialog's event loop. Without
    // a print dialog it does nothing, and the comparisons below fail.
    QTimer::singleShot(0, &preview.Window, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogPrinter = dialog->printer();
        dialogParent = dialog->parentWidget();
        // Reads the accept button's label, then rejects, so the printer setup is left unchanged.
        accept = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->text();
        dialog->reject();
    });
    QTest::mouseClick(preview.controls().BPrinter, Qt::LeftButton);
    // The dialog works on the fixture's shared printer and is parented to the preview.
    QCOMPARE(dialogPrinter, &Printer());
    QCOMPARE(dialogParent, &preview.Window);
    // The setup dialog only chooses the printer: its accept button does not offer to print.
    QCOMPARE(accept, QStringLiteral("OK"));
    // The preview stays as it was.
    QVERIFY(preview.Window.isVisible());
    QCOMPARE(preview.PageText(), QStringLiteral("Strona 1 z 1"));
}

void TestPrintPreviewWnd::speedButtonGlyphsHaveDisabledState()
{
    TPrintPreviewWnd window;
    // Every tool button in the window must have an icon whose disabled pixmap differs from its
    // normal one.
    for (QToolButton *button : window.findChildren<QToolButton *>()) {
        const QIcon icon = button->icon();
        QVERIFY2(!icon.isNull(), qPrintable(button->objectName()));
        QVERIFY(icon.pixmap(16, QIcon::Normal).toImage() != icon.pixmap(16, QIcon::Disabled).toImage());
    }

    // Each state is drawn in the colour given for it, not greyed afterwards, at any density.
    const auto inked = [](const QPixmap &pixmap, const QColor &colour) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.alpha() > 200 && pixel.rgb() == colour.rgb();
            }
        }
        return count;
    };
    // A glyph drawn with red for the normal state and green for the disabled state, so each state
    // can be told apart by colour.
    const QIcon glyph = PreviewGlyph(TPreviewGlyph::First, Qt::red, Qt::green);
    QVERIFY(inked(glyph.pixmap(16, QIcon::Normal), Qt::red) > 0);
    QCOMPARE(inked(glyph.pixmap(16, QIcon::Normal), Qt::green), 0);
    QVERIFY(inked(glyph.pixmap(16, QIcon::Disabled), Qt::green) > 0);
    QCOMPARE(inked(glyph.pixmap(16, QIcon::Disabled), Qt::red), 0);
    // At a device pixel ratio of 2, a 16 × 16 request gives a 32 × 32 pixmap.
    QCOMPARE(glyph.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));

    // A button asks at every paint: the same size, state and density is drawn once and handed out again.
    QCOMPARE(glyph.pixmap(16, QIcon::Normal).cacheKey(), glyph.pixmap(16, QIcon::Normal).cacheKey());
    QCOMPARE(glyph.pixmap(16, QIcon::Disabled).cacheKey(), glyph.pixmap(16, QIcon::Disabled).cacheKey());
    QVERIFY(glyph.pixmap(16, QIcon::Normal).cacheKey() != glyph.pixmap(16, QIcon::Disabled).cacheKey());
    QCOMPARE(glyph.pixmap(QSize(16, 16), 2.0).cacheKey(), glyph.pixmap(QSize(16, 16), 2.0).cacheKey());
}

void TestPrintPreviewWnd::keysReachEveryAction_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("fromLastPage");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("result");
    const int ctrl = Qt::ControlModifier;
    // Keypad variants carry the keypad modifier as well, and must reach the same actions as the
    // main keyboard.
    const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
    // result 0: the window stays open; "fit": the scale that "Dopasuj do okna" gives.
    QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 0 << false << "Strona 2 z 3" << "100%" << 0;
    QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 0 << true << "Strona 2 z 3" << "100%" << 0;
    QTest::newRow("PgUp on page 1") << int(Qt::Key_PageUp) << 0 << false << "Strona 1 z 3" << "100%" << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 0 << false << "Strona 3 z 3" << "100%" << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << true << "Strona 1 z 3" << "100%" << 0;
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << ctrl << false << "Strona 1 z 3" << "125%" << 0;
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << false << "Strona 1 z 3" << "125%" << 0;
    QTest::newRow("Ctrl+keypad +") << int(Qt::Key_Plus) << keypad << false << "Strona 1 z 3" << "125%" << 0;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << false << "Strona 1 z 3" << "75%" << 0;
    QTest::newRow("Ctrl+keypad -") << int(Qt::Key_Minus) << keypad << false << "Strona 1 z 3" << "75%" << 0;
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << ctrl << false << "Strona 1 z 3" << "fit" << 0;
    // Print ends exec with 1 and Escape with 2, the same results that the buttons give.
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << false << "Strona 1 z 3" << "100%" << 1;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << false << "Strona 1 z 3" << "100%" << 2;
}

void TestPrintPreviewWnd::keysReachEveryAction()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, fromLastPage);
    QFETCH(QString, page);
    QFETCH(QString, scale);
    QFETCH(int, result);

    // Uses exec, so the key arrives while the window runs its own modal loop, as in real use.
    TPaginatedDocument document(FixtureScript("threepages.xml"), A4ScreenWidth, A4ScreenHeight);
    TPrintPreviewWnd window;
    window.SetPage(A4ScreenWidth, A4ScreenHeight);
    window.SetRendObj(document.Index);
    QString pageSeen, scaleSeen, fitScale;
    bool stayedOpen = false;
    QTimer::singleShot(0, &window, [&] {
        // Makes the window active, so that window shortcuts receive the simulated key.
        QApplication::setActiveWindow(&window);
        if (fromLastPage)
            window.BLastClick();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        pageSeen = window.controls()->LPageNumber->text();
        scaleSeen = window.controls()->CBScale->currentText();
        stayedOpen = window.isVisible();
        if (stayedOpen) {
            // The fit scale is read only after the key's effect has been recorded, then Close ends
            // exec. Without the close, exec would never return.
            window.SBFitClick();
            fitScale = window.controls()->CBScale->currentText();
            window.BCloseClick();
        }
    });
    const int closedWith = window.exec();
    // Detaches the window from the document before both locals are destroyed, the window first.
    window.SetRendObj(0);

    QCOMPARE(pageSeen, page);
    QCOMPARE(scaleSeen, scale == u"fit" ? fitScale : scale);
    if (scale == u"fit")
        QVERIFY(fitScale != QStringLiteral("100%"));
    QCOMPARE(stayedOpen, result == 0);
    if (result != 0)
        QCOMPARE(closedWith, result);
}

void TestPrintPreviewWnd::controlsAreNamedForScreenReaders()
{
    TShownPreview preview("threepages.xml");
    auto &c = preview.controls();
    const std::pair<QToolButton *, const char *> glyphs[] = {
        {c.BFirst, "Pierwsza strona"}, {c.BPrevious, "Poprzednia strona"}, {c.BNext, "Następna strona"},
        {c.BLast, "Ostatnia strona"}, {c.SBZoomIn, "Powiększ"}, {c.SBZoomOut, "Pomniejsz"}, {c.SBFit, "Dopasuj do okna"}};
    // Each glyph button's accessible name and tooltip are the same text.
    for (const auto &[button, name] : glyphs) {
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QString::fromUtf8(name));
        QCOMPARE(button->toolTip(), QString::fromUtf8(name));
    }
    // The scale box is named by what it is for, its scale being its value (Qt on Linux would name it
    // by its text).
    QAccessibleInterface *scale = QAccessible::queryAccessibleInterface(c.CBScale);
    QCOMPARE(scale->role(), QAccessible::ComboBox);
    QCOMPARE(scale->text(QAccessible::Name), QStringLiteral("Skala"));
    QCOMPARE(scale->text(QAccessible::Value), QStringLiteral("100%"));
    QVERIFY(scale->state().editable);
    // Focus inside the scale box's accessible interface is on its line edit.
    QCOMPARE(scale->focusChild()->object(), c.CBScale->lineEdit());
    // The page picture is named after the page it shows.
    QAccessibleInterface *page = QAccessible::queryAccessibleInterface(preview.Window.Image());
    QCOMPARE(page->role(), QAccessible::Graphic);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Strona 1 z 3"));
    // The picture's accessible name follows page turns.
    preview.Window.BNextClick();
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Strona 2 z 3"));
}

void TestPrintPreviewWnd::largeSheetIsDrawnWithinThePictureBudget()
{
    TShownPreview preview("conversion.xml", QSize(A0ScreenWidth, A0ScreenHeight));
    const qreal ratio = preview.Window.devicePixelRatioF();
    // When the test is run with a scale factor of 2, the window's ratio must really be 2.0.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == u"2")
        QCOMPARE(ratio, 2.0);
    // The largest whole percent whose picture takes at most 256 MiB at one device pixel a pixel: the
    // density goes down to that first, so the scale is the same at every ratio from 1 up.
    const QString largest = ratio >= 1.0 ? QStringLiteral("216%") : QString();
    auto &c = preview.controls();
    const auto checkLimited = [&] {
        const QImage &picture = preview.Window.Image()->Canvas();
        QVERIFY(picture.sizeInBytes() <= PictureBudget);
        QVERIFY(preview.Window.Scale() < 5.0);
        QCOMPARE(preview.ScaleText(),
                 QStringLiteral("%1%").arg(static_cast<int>(std::floor(preview.Window.Scale() * 100))));
        if (!largest.isEmpty())
            QCOMPARE(preview.ScaleText(), largest);
        const qreal density = picture.devicePixelRatio();
        // The density is one pixel a device pixel, or the window's ratio when that is lower.
        QCOMPARE(density, std::min(ratio, 1.0));
        QCOMPARE(picture.width(), qCeil(std::floor(A0ScreenWidth * preview.Window.Scale()) * density));
        QVERIFY(preview.Window.Image()->Message().isEmpty());
        QVERIFY2(DarkPixelsTopLeft(picture) > 100, "the page is blank");
        // At the limit Zoom in is disabled, although the scale is below 5.0.
        QVERIFY(!c.SBZoomIn->isEnabled());
        QVERIFY(c.SBZoomOut->isEnabled());
    };

    c.CBScale->setEditText(QStringLiteral("500%"));
    preview.Window.DoSelectScale();
    checkLimited();

    // Zooming in from below the limit stops at it.
    preview.Window.SBZoomOutClick();
    QVERIFY(c.SBZoomIn->isEnabled());
    preview.Window.SBZoomInClick();
    checkLimited();

    // A picked entry gives way to the scale drawn.
    c.CBScale->setCurrentIndex(9);
    preview.Window.CBScaleSelect(9);
    checkLimited();
}

void TestPrintPreviewWnd::pageTooLargeToDrawShowsAMessage()
{
    // Even 1 % of it would be ten million pixels a side.
    TShownPreview preview("conversion.xml", QSize(1000000000, 1000000000));
    TPageImage *image = preview.Window.Image();
    QCOMPARE(image->Message(),
             QStringLiteral("Nie można wyświetlić tej strony: jej obraz nie mieści się w pamięci."));
    // No picture is allocated; the widget stays visible, fills the viewport and draws the message
    // instead.
    QVERIFY(image->Canvas().isNull());
    QVERIFY(image->isVisible());
    QTRY_COMPARE(image->size(), preview.ScrollBox()->viewport()->size());
    // A grab of the widget shows the message text as dark pixels.
    QVERIFY2(DarkPixels(image->grab().toImage()) > 20, "the message is not drawn");
    QVERIFY(!preview.controls().SBZoomIn->isEnabled());
}


int main(int argc, char **argv)
{
    // The child mode is handled before any QApplication is created, because RunUnderMemoryLimit
    // creates its own.
    if (argc > 1 && qstrcmp(argv[1], "--under-memory-limit") == 0)
        return RunUnderMemoryLimit(argc, argv);
    QApplication application(argc, argv);
    // Sets the source directory that QTest uses to find test data files.
    QTEST_SET_MAIN_SOURCE_PATH
    TestPrintPreviewWnd test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_printpreviewwnd.moc"
