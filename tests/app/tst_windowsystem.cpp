#include "windowsystem.h"

#include <QTest>

namespace {

QStringList &Said()
{
    static QStringList said;
    return said;
}

// The category each message came with: the held ones keep theirs.
QStringList &Categories()
{
    static QStringList categories;
    return categories;
}

void Record(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    Said() << text;
    Categories() << QString::fromLatin1(context.category);
}

} // namespace

class TestWindowSystem : public QObject
{
    Q_OBJECT

private slots:
    // What Qt says while its platform starts is held back and comes out, in order, once it has
    // started: a start that fails shows the one line of the program instead (see tst_commandline).
    void messagesOfAStartThatWorksComeOutAfterIt()
    {
        const QtMessageHandler testHandler = qInstallMessageHandler(Record);
        {
            const TWindowSystemCheck check;
            QVERIFY(check.Problem().isEmpty());
            qWarning("first");
            qInfo("second");
            QVERIFY(Said().isEmpty());
        }
        qWarning("after");
        // The check gave back the handler it found.
        QVERIFY(qInstallMessageHandler(testHandler) == Record);
        QCOMPARE(Said(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("after")}));
        QCOMPARE(Categories(), QStringList(3, QStringLiteral("default")));
    }
};

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
