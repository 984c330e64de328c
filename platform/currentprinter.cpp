#include "currentprinter.h"

#include "exception.h"

#include <QPageSize>
#include <QString>
#include <QPrinter>
#include <QPrinterInfo>

#if defined(KALK_HAVE_CUPS)
#include <QLibrary>

#include <cups/cups.h>

#include <type_traits>
#endif

namespace {

const QString InvalidPrinterText = QStringLiteral("Printer selected is not valid");

#if defined(KALK_HAVE_CUPS)
// The print service's library, reached only when a job's answer is looked at. The toolkit's print
// plugin has loaded it by then (its last error is per thread and shared), and start-up need not
// load it with its dozen libraries before the first window.
struct TCupsLibrary
{
    decltype(&cupsLastError) LastError = nullptr;
    decltype(&cupsLastErrorString) LastErrorString = nullptr;
    decltype(&cupsServer) Server = nullptr;
    decltype(&ippPort) Port = nullptr;
    decltype(&cupsEncryption) Encryption = nullptr;
    decltype(&httpConnect2) Connect = nullptr;
    decltype(&httpClose) Close = nullptr;
    decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&cupsFreeDests) FreeDests = nullptr;

    bool Loaded() const
    {
        return LastError && LastErrorString && Server && Port && Encryption && Connect && Close && GetNamedDest
            && FreeDests;
    }
};

const TCupsLibrary &Cups()
{
    static const TCupsLibrary cups = [] {
        TCupsLibrary library;
        // Kept loaded for the rest of the run, as the toolkit keeps it.
        QLibrary module(QStringLiteral("cups"), 2);
        if (!module.load())
            return library;
        const auto resolve = [&module](auto &pointer, const char *name) {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(module.resolve(name));
        };
        resolve(library.LastError, "cupsLastError");
        resolve(library.LastErrorString, "cupsLastErrorString");
        resolve(library.Server, "cupsServer");
        resolve(library.Port, "ippPort");
        resolve(library.Encryption, "cupsEncryption");
        resolve(library.Connect, "httpConnect2");
        resolve(library.Close, "httpClose");
        resolve(library.GetNamedDest, "cupsGetNamedDest");
        resolve(library.FreeDests, "cupsFreeDests");
        return library;
    }();
    return cups;
}
#endif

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
    const TCupsLibrary &cups = Cups();
    if (!cups.Loaded())
        return QString();
    // The answer to the job's submission, the last request the toolkit made on this thread.
    const ipp_status_t status = cups.LastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    const QString reason = QString::fromUtf8(cups.LastErrorString());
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
    http_t *http = cups.Connect(cups.Server(), cups.Port(), nullptr, AF_UNSPEC, cups.Encryption(), 1, 5000, nullptr);
    if (!http)
        return away;
    const QByteArray queue = printer.printerName().section(u'/', 0, 0).toLocal8Bit();
    cups_dest_t *dest = cups.GetNamedDest(http, queue.constData(), nullptr);
    cups.Close(http);
    if (!dest)
        return gone;
    cups.FreeDests(1, dest);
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
