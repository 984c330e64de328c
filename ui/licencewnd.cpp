#include "licencewnd.h"
#include "ui_licencewnd.h"

#include "fixedcolours.h"

#include <QResource>
#include <QShowEvent>
#include <QStringDecoder>

namespace {

const char LicenceResource[] = ":/11000";

// Found once per run; a missing resource is looked for again at the next showing.
QByteArray &LicenceData()
{
    static QByteArray data;
    return data;
}

} // namespace

QString LicenceText(const QByteArray &bytes)
{
    QString text;
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(bytes);
    } else {
        QStringDecoder decoder("windows-1250");
        text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

TLicenceWnd::TLicenceWnd(QWidget *Owner) : TBaseForm(Owner), ui(new Ui::TLicenceWnd)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    SetFixedColour(ui->Memo, QPalette::Text, FixedColours::Navy);
    // Read-only, yet with a cursor the arrow keys move, as the desktop's own memo: a screen reader
    // reads the line the cursor comes to, and nothing past the first line without it.
    ui->Memo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    connect(ui->BOK, &QPushButton::clicked, this, &TLicenceWnd::BOKClick);
}

TLicenceWnd::~TLicenceWnd() = default;

void TLicenceWnd::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Un-minimising is no new opening: the reader keeps the place.
    if (!event->spontaneous())
        FormShow();
}

void TLicenceWnd::FormShow()
{
    if (LicenceData().isEmpty()) {
        QResource resource(QString::fromLatin1(LicenceResource));
        if (resource.isValid())
            LicenceData() = resource.uncompressedData();
    }
    ui->Memo->setPlainText(LicenceText(LicenceData()));
    ui->Memo->moveCursor(QTextCursor::Start);
    ui->Memo->ensureCursorVisible();
}

void TLicenceWnd::BOKClick()
{
    reject();
}
