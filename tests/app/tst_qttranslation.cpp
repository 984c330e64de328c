/*
 * Tests InstallQtTranslation through the standard context menu of a QLineEdit, whose entries come
 * from Qt's own catalogue. Slot order matters. First, a call with an empty folder must fail
 * without a single warning and leave "&Undo". Then the default call must install the Polish
 * catalogue, which stays for the rest of the run.
 */
#include "qttranslation.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The entries of the edit field's own context menu, shortcuts and separators left out.
QStringList LineEditMenu()
{
    QLineEdit edit(QStringLiteral("10"));
    // The caller owns the menu that createStandardContextMenu returns, so unique_ptr deletes it on
    // return.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text().section(u'\t', 0, 0);
    return entries;
}

} // namespace

class TestQtTranslation : public QObject
{
    Q_OBJECT

private slots:
    // In this order: the catalogue is missing first, then the real one is installed for good.
    void missingCatalogueLeavesQtInEnglishSilently()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // Any warning for the rest of this slot fails the test, which is what makes the missing
        // catalogue's failure silent by check.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(!InstallQtTranslation(empty.path()));
        QCOMPARE(LineEditMenu().constFirst(), QStringLiteral("&Undo"));
    }

    void editFieldMenuIsPolishWhateverTheLocale()
    {
        QVERIFY2(InstallQtTranslation(), "Qt's Polish catalogue qtbase_pl.qm is missing (package qt6-translations-l10n)");
        QCOMPARE(LineEditMenu(), (QStringList{QStringLiteral("&Cofnij"), QStringLiteral("&Przywróć"),
                                              QStringLiteral("W&ytnij"), QStringLiteral("S&kopiuj"),
                                              QStringLiteral("&Wklej"), QStringLiteral("Usuń"),
                                              QStringLiteral("Zaznacz wszystko")}));
    }
};

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
