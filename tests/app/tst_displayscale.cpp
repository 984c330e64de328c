#include "tclv290zelvano25_vu.h"
#include "ui_goonlineframe.h"
#include "ui_licencewnd.h"
#include "ui_printresultsframe.h"
#include "ui_tclv290zelvano25_vu.h"
#include "ui_unitsconverterframe.h"
#include "ui_unitsdictionaryframe.h"

#include "aboutwnd.h"
#include "calculatorapplication.h"
#include "currentprinter.h"
#include "libraryloader.h"
#include "licencewnd.h"
#include "pageimage.h"
#include "printpreviewform.h"
#include "printresultsframe.h"
#include "textfit.h"
#include "unitsconverterframe.h"
#include "typevalue.h"

#include <QLocale>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <memory>

// Run once for each display scale (QT_SCALE_FACTOR, set by CTest): no text of any window is
// clipped, the preview page is drawn at the screen's density and so are the glyphs of its buttons.
class TestDisplayScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsFitInEveryWindow();
    void previewPageAndGlyphsAreDrawnAtDevicePixelRatio();

private:
    // Opens the preview of the current result and runs check on it before closing it.
    void InPreview(const std::function<void(TPrintPreviewWnd *)> &check);

    std::unique_ptr<TCLV290ZELVANO25_VU> FMain;
    std::unique_ptr<TAboutWnd> FAbout;
    std::unique_ptr<TLicenceWnd> FLicence;
    qreal FScale = 1;
};

void TestDisplayScale::initTestCase()
{
    QVERIFY(LoadLibraries());
    InstallCurrentPrinter();
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    FScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    qInfo("display scale %g", FScale);

    FMain = std::make_unique<TCLV290ZELVANO25_VU>();
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    QCOMPARE(FMain->devicePixelRatioF(), FScale);
    TypeValueAndEnter(*FMain, QStringLiteral("10"));
    QCOMPARE(FMain->controls()->UnitsConverterFrame->controls()->EDstValue->text(), QStringLiteral("45,4609"));

    FAbout = std::make_unique<TAboutWnd>();
    FLicence = std::make_unique<TLicenceWnd>();
}

void TestDisplayScale::cleanupTestCase()
{
    FLicence.reset();
    FAbout.reset();
    FMain.reset();
    QLocale::setDefault(QLocale::c());
}

void TestDisplayScale::InPreview(const std::function<void(TPrintPreviewWnd *)> &check)
{
    bool seen = false;
    QTimer::singleShot(100, FMain.get(), [&] {
        auto *preview = qobject_cast<TPrintPreviewWnd *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        seen = true;
        check(preview);
        preview->BCloseClick();
    });
    FMain->controls()->UnitsConverterFrame->controls()->PrintResultsFrame->controls()->BPreview->click();
    QVERIFY(seen);
}

void TestDisplayScale::textsFitInEveryWindow()
{
    QStringList clipped = ClippedTexts(FMain.get());
    FAbout->show();
    FLicence->show();
    QVERIFY(QTest::qWaitForWindowExposed(FLicence.get()));
    clipped += ClippedTexts(FAbout.get());
    clipped += ClippedTexts(FLicence.get());
    FAbout->hide();
    FLicence->hide();
    InPreview([&](TPrintPreviewWnd *preview) { clipped += ClippedTexts(preview); });
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

void TestDisplayScale::previewPageAndGlyphsAreDrawnAtDevicePixelRatio()
{
    InPreview([&](TPrintPreviewWnd *preview) {
        const qreal ratio = preview->devicePixelRatioF();
        QCOMPARE(ratio, FScale);
        const QImage page = preview->Image()->Picture();
        // One image pixel per device pixel: the page is not blown up from a 100 % picture.
        QCOMPARE(page.devicePixelRatio(), ratio);
        QCOMPARE(page.width(), int(std::ceil(preview->Image()->width() * ratio)));
        QCOMPARE(page.height(), int(std::ceil(preview->Image()->height() * ratio)));

        // First, previous, next, last, zoom out, zoom in and fit.
        const QList<QToolButton *> buttons = preview->findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 7);
        for (QToolButton *button : buttons) {
            const QSize size = button->iconSize();
            const QPixmap glyph = button->icon().pixmap(size, ratio);
            QCOMPARE(glyph.devicePixelRatio(), ratio);
            QCOMPARE(glyph.size(), QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)));
            // A drawing, not pictures of fixed sizes that would be scaled to other densities.
            QVERIFY(button->icon().availableSizes().isEmpty());
        }
    });
}

int main(int argc, char **argv)
{
    TCalculatorApplication application(argc, argv);
    TestDisplayScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_displayscale.moc"
