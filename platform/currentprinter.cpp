#include "currentprinter.h"

#include "exception.h"

#include <QPageSize>
#include <QString>
#include <QPrinter>
#include <QPrinterInfo>

#if defined(KALK_HAVE_CUPS)
#include <cups/cups.h>
#endif

namespace {

const QString InvalidPrinterText = QStringLiteral("Printer selected is not valid");

QPrinter *CreatePrinter()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        info = QPrinterInfo::availablePrinters().first();
    QPrinter *printer = nullptr;
    if (info.isNull()) {
        printer = new QPrinter(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        printer = new QPrinter(info, QPrinter::HighResolution);
    }
    // The renderer places the page itself: the device's width and height are the whole sheet.
    printer->setFullPage(true);
    return printer;
}

// The document code's view of whatever printer is current at the moment it asks.
class TCurrentPrinterDevice : public TPrinterDevice
{
public:
    TDeviceCaps DeviceCaps() override { return PrinterDeviceCaps(Printer()); }
};

} // namespace

QPrinter &Printer()
{
    // Lives until the process ends, like the platform's printer object.
    static QPrinter *const printer = CreatePrinter();
    return *printer;
}

bool PrinterIsPdf()
{
    return Printer().outputFormat() == QPrinter::PdfFormat;
}

TDeviceCaps PrinterDeviceCaps(const QPrinter &printer)
{
    if (!printer.isValid())
        throw EPrinter(InvalidPrinterText);
    const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
    TDeviceCaps caps;
    caps.PhysicalWidth = qRound64(sheet.width());
    caps.PhysicalHeight = qRound64(sheet.height());
    caps.LogPixelsX = printer.resolution();
    caps.LogPixelsY = printer.resolution();
    if (caps.PhysicalWidth <= 0 || caps.PhysicalHeight <= 0 || caps.LogPixelsX <= 0)
        throw EPrinter(InvalidPrinterText);
    return caps;
}

QString PrintJobDeliveryError(const QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        return QString();
#if defined(KALK_HAVE_CUPS)
    // The answer to the job's submission, the last request the toolkit made on this thread.
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    const QString name = QStringLiteral("\u201E%1\u201D").arg(printer.printerName());
    const QString gone = QStringLiteral("Drukarka %1 już nie istnieje, wydruk nie został wysłany. Wybierz drukarkę "
                                        "przyciskiem \u201EDrukarka...\u201D.").arg(name);
    const QString away = QStringLiteral("Usługa drukowania nie odpowiada, wydruk na drukarce %1 nie został wysłany.")
                             .arg(name);
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return gone;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("Drukarka %1 nie przyjmuje teraz zadań, wydruk nie został wysłany.").arg(name);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return away;
    default:
        break;
    }
    // A job whose printer could not even be looked up fails without the service's answer; ask it.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return away;
    const QByteArray queue = printer.printerName().section(u'/', 0, 0).toLocal8Bit();
    cups_dest_t *dest = cupsGetNamedDest(http, queue.constData(), nullptr);
    httpClose(http);
    if (!dest)
        return gone;
    cupsFreeDests(1, dest);
    return QStringLiteral("Drukarka %1 nie przyjęła wydruku (%2).").arg(name, reason);
#else
    return QString();
#endif
}

void InstallCurrentPrinter()
{
    static TCurrentPrinterDevice device;
    // The printer itself is made at its first use: asking the print service for it need not delay
    // the first window.
    SetPrinterDevice(&device);
}
