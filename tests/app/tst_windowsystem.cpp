#include "windowsystem.h"

#include <QTest>

namespace {

QStringList &Said()
{
    static QStringList said;
    return said;
}

void Record(QtMsgType, const QMessageLogContext &, const QString &text)
{
    Said() << text;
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
        qInstallMessageHandler(testHandler);
        QCOMPARE(Said(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("after")}));
    }
};

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
