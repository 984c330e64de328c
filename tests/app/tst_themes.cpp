/*
 * Shows the main converter window, the about and licence windows and a print preview together,
 * then switches the application palette between the style's standard light palette, a dark palette
 * built here and, where installed, the Adwaita-Dark style's palette. For each palette it walks
 * every visible, enabled widget that shows text, picks the text and background roles that kind of
 * widget draws with, and compares their contrast ratio with FixedColours::MinContrast. The other
 * slots check that the design colours are exact on the light palette, lighter with the same hue on
 * the dark one, and restored after switching back and forth. initTestCase must run first, because
 * it creates the windows every slot reads.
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
#include "currentprinter.h"
#include "desktop.h"
#include "fixedcolours.h"
#include "goonlineframe.h"
#include "libraryloader.h"
#include "licencewnd.h"
#include "printpreviewform.h"
#include "unitsconverterframe.h"
#include "typevalue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

// Every text keeps its contrast on a light and on a dark palette, computed from the palettes the
// widgets really use; the design's colours stay exact on light palettes.
class TestThemes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTextIsReadable_data();
    void everyTextIsReadable();
    void designColoursAreExactOnLightPalette();
    void darkPaletteLightensThemKeepingTheirHue();
    void paletteChangeAtRunTimeIsFollowed();

private:
    // The four top-level windows whose children the contrast walk visits.
    QList<QWidget *> Windows() const;
    void UsePalette(const QPalette &palette);
    // true picks the dark palette built here; false picks the light palette saved in initTestCase.
    void UsePalette(bool dark) { UsePalette(dark ? DarkPalette() : FLight); }
    static QPalette DarkPalette();

    // Owned by the test object so the windows live across all slots; cleanupTestCase destroys them
    // in reverse order of creation.
    std::unique_ptr<TCLV290ZELVANO25_VU> FMain;
    std::unique_ptr<TAboutWnd> FAbout;
    std::unique_ptr<TLicenceWnd> FLicence;
    std::unique_ptr<TPrintPreviewWnd> FPreview;
    // Captured before any dark palette is applied, so switching back to light restores exactly the
    // style's standard colours.
    QPalette FLight;
};

// setColor without a colour group sets the role in every group; only the three disabled text roles
// are overridden afterwards with mid grey.
QPalette TestThemes::DarkPalette()
{
    QPalette palette;
    const QColor window(0x35, 0x35, 0x35), base(0x2d, 0x2d, 0x2d), button(0x40, 0x40, 0x40), text(0xee, 0xee, 0xee);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    // The bevel shades are derived from the button colour: for example, lighter(150) turns grey
    // 0x40 into 0x60.
    palette.setColor(QPalette::Light, button.lighter(150));
    palette.setColor(QPalette::Midlight, button.lighter(125));
    palette.setColor(QPalette::Mid, button.darker(120));
    palette.setColor(QPalette::Dark, button.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return palette;
}

namespace {

// The text roles a widget draws its text with, against the role it is drawn on.
std::pair<QPalette::ColorRole, QPalette::ColorRole> TextRoles(QWidget *widget)
{
    // Line edits and plain text edits draw their text on Base.
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget))
        return {QPalette::Text, QPalette::Base};
    // Only an editable combo box draws its text on Base, so this case must come before the general
    // combo case below.
    if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable())
        return {QPalette::Text, QPalette::Base};
    if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractButton *>(widget))
        return {QPalette::ButtonText, QPalette::Button};
    // Labels and every other widget draw on the window colour.
    return {QPalette::WindowText, QPalette::Window};
}

// Labels and buttons count only when their text is non-empty; edits and combo boxes count even
// when they are empty.
bool ShowsText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return !label->text().isEmpty();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return !button->text().isEmpty();
    return qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
        || qobject_cast<QComboBox *>(widget);
}

} // namespace

void TestThemes::initTestCase()
{
    QVERIFY(LoadLibraries());
    InstallCurrentPrinter();
    // With a hook that does nothing, the website click in everyTextIsReadable opens nothing.
    SetOpenUrlHook([](const QString &) {});
    // The Polish locale uses a decimal comma, which is why the expected result below reads
    // 45,4609.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    FLight = QApplication::style()->standardPalette();
    QApplication::setPalette(FLight);

    FMain = std::make_unique<TCLV290ZELVANO25_VU>();
    FMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMain.get()));
    // A real conversion fills the result field, so its colours are checked with text in it.
    TypeValueAndEnter(*FMain, QStringLiteral("10"));
    QCOMPARE(FMain->controls()->UnitsConverterFrame->controls()->EDstValue->text(), QStringLiteral("45,4609"));

    FAbout = std::make_unique<TAboutWnd>();
    FAbout->show();
    FLicence = std::make_unique<TLicenceWnd>();
    FLicence->show();
    FPreview = std::make_unique<TPrintPreviewWnd>();
    FPreview->SetPage(793, 1122);
    FPreview->show();
    QVERIFY(QTest::qWaitForWindowExposed(FPreview.get()));
}

// Clears the hook and resets the default locale, undoing what initTestCase set.
void TestThemes::cleanupTestCase()
{
    FPreview.reset();
    FLicence.reset();
    FAbout.reset();
    FMain.reset();
    SetOpenUrlHook({});
    QLocale::setDefault(QLocale::c());
}

QList<QWidget *> TestThemes::Windows() const
{
    return {FMain.get(), FAbout.get(), FLicence.get(), FPreview.get()};
}

void TestThemes::UsePalette(const QPalette &palette)
{
    QApplication::setPalette(palette);
    // Processing events lets the widgets receive the palette change before a slot reads their
    // colours.
    QCoreApplication::processEvents();
}

// The visited rows click the website label before measuring, so the link's visited colouring is
// checked as well.
void TestThemes::everyTextIsReadable_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<bool>("visited");
    QTest::newRow("light") << "light" << false;
    QTest::newRow("dark") << "dark" << false;
    QTest::newRow("dark, website link visited") << "dark" << true;
    QTest::newRow("Adwaita-Dark, website link visited") << "Adwaita-Dark" << true;
}

void TestThemes::everyTextIsReadable()
{
    QFETCH(QString, palette);
    QFETCH(bool, visited);
    if (visited)
        QTest::mouseClick(FAbout->findChild<QLabel *>(QStringLiteral("LWebsite")), Qt::LeftButton);
    // QStyleFactory::create returns null when the style is missing; the style object is only used
    // to read its palette, and the application keeps Fusion.
    if (palette == u"Adwaita-Dark") {
        // The palette of the dark style users start the program with, where it is installed.
        std::unique_ptr<QStyle> style(QStyleFactory::create(palette));
        if (!style)
            QSKIP("the Adwaita-Dark style (adwaita-qt6) is not installed");
        UsePalette(style->standardPalette());
    } else {
        UsePalette(palette == u"dark");
    }

    QStringList poor;
    int checked = 0;
    // A ratio of 21:1 is the highest the contrast formula can give (white on black), so any
    // measured text lowers it.
    double lowest = 21;
    QString lowestAt;
    for (QWidget *window : Windows()) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Disabled controls are exempt from the contrast rule, as WCAG has it.
            if (!widget->isVisible() || !widget->isEnabled() || !ShowsText(widget))
                continue;
            const auto [text, background] = TextRoles(widget);
            // This local palette shadows the row's palette name; widget->palette() already
            // includes any colours the widget sets for itself.
            const QPalette &palette = widget->palette();
            // Only the Active group is measured.
            const double contrast = ContrastRatio(palette.color(QPalette::Active, text),
                                                  palette.color(QPalette::Active, background));
            ++checked;
            if (contrast < lowest) {
                lowest = contrast;
                lowestAt = window->objectName() + u'/' + widget->objectName();
            }
            if (contrast < FixedColours::MinContrast) {
                poor << QStringLiteral("%1/%2: %3 on %4 = %5:1")
                            .arg(window->objectName(), widget->objectName(),
                                 palette.color(QPalette::Active, text).name(),
                                 palette.color(QPalette::Active, background).name())
                            .arg(contrast, 0, 'f', 2);
            }
        }
    }
    // Used only for the log line: it pairs a text role with the background BackgroundOf gives for
    // it.
    const auto figure = [](QWidget *widget, QPalette::ColorRole role) {
        const QColor text = widget->palette().color(QPalette::Active, role);
        const QColor background = widget->palette().color(QPalette::Active, BackgroundOf(role));
        return QStringLiteral("%1 on %2 (%3:1)").arg(text.name(), background.name())
            .arg(ContrastRatio(text, background), 0, 'f', 2);
    };
    qInfo("%d texts, lowest contrast %.2f:1 (%s); source %s, result %s, link %s, website %s", checked, lowest,
          qPrintable(lowestAt), qPrintable(figure(FMain->controls()->UnitsConverterFrame->controls()->ESrcValue, QPalette::Text)),
          qPrintable(figure(FMain->controls()->UnitsConverterFrame->controls()->EDstValue, QPalette::Text)),
          qPrintable(figure(FMain->controls()->GoOnlineFrame->controls()->LLink, QPalette::WindowText)),
          qPrintable(figure(FAbout->findChild<QLabel *>(QStringLiteral("LWebsite")), QPalette::WindowText)));
    // More than 20 checked texts guards against a walk that silently finds nothing, for example
    // when a window is not shown.
    QVERIFY(checked > 20);
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(u'\n')));
}

void TestThemes::designColoursAreExactOnLightPalette()
{
    UsePalette(false);
    const Ui::TUnitsConverterFrame *frame = FMain->controls()->UnitsConverterFrame->controls();
    QCOMPARE(frame->ESrcValue->palette().color(QPalette::Text), QColor(0, 0, 128));
    QCOMPARE(frame->EDstValue->palette().color(QPalette::Text), QColor(128, 0, 0));
    // The read-only result field takes the button face as its base colour.
    QCOMPARE(frame->EDstValue->palette().color(QPalette::Base), frame->EDstValue->palette().color(QPalette::Button));
    QCOMPARE(FMain->controls()->GoOnlineFrame->controls()->LLink->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(FLicence->controls()->Memo->palette().color(QPalette::Text), QColor(0, 0, 128));
    QCOMPARE(FPreview->findChild<QComboBox *>(QStringLiteral("CBScale"))->palette().color(QPalette::Text),
             QColor(0, 0, 128));
}

// On the dark palette, each design colour must keep its HSL hue and become lighter than the design
// value.
void TestThemes::darkPaletteLightensThemKeepingTheirHue()
{
    UsePalette(true);
    const Ui::TUnitsConverterFrame *frame = FMain->controls()->UnitsConverterFrame->controls();
    const std::pair<QColor, QColor> pairs[] = {
        {frame->ESrcValue->palette().color(QPalette::Text), QColor(0, 0, 128)},
        {frame->EDstValue->palette().color(QPalette::Text), QColor(128, 0, 0)},
        {FMain->controls()->GoOnlineFrame->controls()->LLink->palette().color(QPalette::WindowText), QColor(0, 0, 128)}};
    for (const auto &[shown, design] : pairs) {
        QCOMPARE(shown.hslHue(), design.hslHue());
        QVERIFY2(shown.lightness() > design.lightness(), qPrintable(shown.name()));
    }
    // The read-only result stays on the button face of the palette in use.
    QCOMPARE(frame->EDstValue->palette().color(QPalette::Base), DarkPalette().color(QPalette::Button));
}

// Reads the dark source colour, goes to light and back, and expects the same dark colour again; it
// ends on light, as initTestCase left things.
void TestThemes::paletteChangeAtRunTimeIsFollowed()
{
    QLineEdit *source = FMain->controls()->UnitsConverterFrame->controls()->ESrcValue;
    UsePalette(true);
    const QColor onDark = source->palette().color(QPalette::Text);
    UsePalette(false);
    QCOMPARE(source->palette().color(QPalette::Text), QColor(0, 0, 128));
    UsePalette(true);
    QCOMPARE(source->palette().color(QPalette::Text), onDark);
    QVERIFY(onDark != QColor(0, 0, 128));
    UsePalette(false);
}

int main(int argc, char **argv)
{
    // The application object must exist before the style is set and the tests run, so this file
    // has its own main instead of QTEST_MAIN.
    TCalculatorApplication application(argc, argv);
    // The same style whatever the machine's desktop says.
    QApplication::setStyle(QStringLiteral("Fusion"));
    TestThemes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_themes.moc"
