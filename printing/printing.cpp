#include "printing.h"

#include "canvashandle.h"
#include "currentprinter.h"
#include "docrenderer.h"
#include "exception.h"
#include "filereplacement.h"
#include "messageexcerpt.h"
#include "printpreviewform.h"
#include "screenpage.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>

#include <memory>
#include <optional>
#include <utility>

namespace {

TPdfFileNameProvider PdfFileNameProvider;
// The folder of the last PDF file saved in this run; the save dialog opens there.
QString LastPdfFolder;

// One preview or print: its markup buffer, its render record and its renderer object, freed
// whatever happens. While it runs, the page-break procedures find it by the renderer object's
// index, which the renderer hands them.
class TRenderOperation
{
public:
    explicit TRenderOperation(const QList<QByteArray> &Script) : RendObj(DocRend_CreateObject())
    {
        qsizetype size = 0;
        for (const QByteArray &line : Script)
            size += line.size() + 2;
        FMarkup.reserve(size);
        for (const QByteArray &line : Script) {
            FMarkup.append(line);
            FMarkup.append("\r\n", 2);
        }
        Record.lpXMLBuffer = FMarkup.constData();
        Record.nXMLBufferSize = static_cast<std::uint32_t>(FMarkup.size());
        running().insert(RendObj, this);
    }
    ~TRenderOperation()
    {
        running().remove(RendObj);
        DocRend_FreeObject(RendObj);
    }
    TRenderOperation(const TRenderOperation &) = delete;
    TRenderOperation &operator=(const TRenderOperation &) = delete;

    // The operation that owns the renderer object; nullptr once it has ended.
    static TRenderOperation *find(std::uint32_t rendObj) { return running().value(rendObj); }

    // Loads the markup and builds the tree; false when the renderer rejects either.
    bool loadDocument()
    {
        return DocRend_LoadXML(RendObj, &Record) && DocRend_BuildTree(RendObj, &Record);
    }

    QString documentTitle() const
    {
        char16_t buffer[256] = {};
        DocRend_GetDocTitle(RendObj, buffer, 256);
        qsizetype first = 0;
        qsizetype last = 256;
        while (first < last && buffer[first] <= u' ')
            ++first;
        while (last > first && buffer[last - 1] <= u' ')
            --last;
        return QString::fromUtf16(buffer + first, last - first);
    }

    const std::uint32_t RendObj;
    DOCRENDER Record{};
    // Where the next page goes: the preview's page picture or the print job's painter and pages (borrowed).
    TPrintPreviewWnd *PreviewWnd = nullptr;
    QPainter *PrinterCanvas = nullptr;
    QPagedPaintDevice *PrinterPages = nullptr;

private:
    static QHash<std::uint32_t, TRenderOperation *> &running()
    {
        static QHash<std::uint32_t, TRenderOperation *> operations;
        return operations;
    }

    QByteArray FMarkup;
};

DR_BOOL DOCREND_CALL PreviewPageBreak(PAGEBREAKPARAMS *Params)
{
    TRenderOperation *operation = Params ? TRenderOperation::find(Params->uRendObj) : nullptr;
    if (!operation || !operation->PreviewWnd)
        return false;
    Params->hCanvas = operation->PreviewWnd->PageCanvas();
    return true;
}

DR_BOOL DOCREND_CALL PrinterPageBreak(PAGEBREAKPARAMS *Params)
{
    TRenderOperation *operation = Params ? TRenderOperation::find(Params->uRendObj) : nullptr;
    if (!operation || !operation->PrinterCanvas || !operation->PrinterPages)
        return false;
    // A page the printer refuses ends the job's drawing instead of drawing over the last page.
    if (!operation->PrinterPages->newPage())
        return false;
    Params->hCanvas = CanvasHandle(operation->PrinterCanvas);
    return true;
}

QString DefaultPdfFileName(const QString &title)
{
    QString name = title;
    // Characters a file name cannot hold on the platforms the program runs on.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    if (name.isEmpty())
        name = QStringLiteral("wydruk");
    QString folder = LastPdfFolder;
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();

    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Zapisz wydruk jako PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Dokument PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(folder);
    dialog.selectFile(name + QStringLiteral(".pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// One print job on the current printer: begun on construction, ended by Finish or, when an error
// cuts it short, by the destructor. A job on the PDF printer goes to a PDF writer of the same sheet,
// resolution and title, whose file takes the place of the requested one only when whole.
class TPrintJob
{
public:
    explicit TPrintJob(QPrinter &printer) : FPrinter(printer)
    {
        QPagedPaintDevice *pages = &printer;
        if (PrinterIsPdf()) {
            const QString title = printer.docName();
            const QString file = PdfFileNameProvider ? PdfFileNameProvider(title) : DefaultPdfFileName(title);
            if (file.isEmpty())
                return;
            try {
                FPdfFile.emplace(file);
            } catch (const EFileWrite &error) {
                throw EPrinter(error.Message());
            }
            // Written through the new file's descriptor: the printer would open the file by name.
            FPdfWriter = std::make_unique<QPdfWriter>(&FPdfFile->Content());
            FPdfWriter->setPdfVersion(printer.pdfVersion());
            FPdfWriter->setResolution(printer.resolution());
            FPdfWriter->setPageLayout(printer.pageLayout());
            FPdfWriter->setTitle(title);
            FPdfWriter->setCreator(printer.creator());
            pages = FPdfWriter.get();
        }
        FPages = pages;
        if (!FPainter.begin(pages)) {
            if (FPdfFile)
                throw EPrinter(QStringLiteral("Nie można zapisać pliku „%1”.")
                                   .arg(PathExcerpt(QDir::toNativeSeparators(FPdfFile->Target()))));
            throw EPrinter(QStringLiteral("Nie można rozpocząć wydruku na drukarce „%1”.").arg(printer.printerName()));
        }
    }

    ~TPrintJob()
    {
        if (FPainter.isActive())
            FPainter.end();
    }

    TPrintJob(const TPrintJob &) = delete;
    TPrintJob &operator=(const TPrintJob &) = delete;

    bool Started() const { return FPainter.isActive(); }
    // The PDF file the job writes; empty for a system printer.
    QString PdfFile() const { return FPdfFile ? FPdfFile->Target() : QString(); }
    QPainter &Painter() { return FPainter; }
    // Where a page break starts the next page: the printer or the PDF writer.
    QPagedPaintDevice &Pages() { return *FPages; }

    // Ends the job and makes sure its pages arrived: the PDF file is whole and in place, or the print
    // service took the job. Raises EPrinter with the reason otherwise; nothing is left half-written.
    void Finish()
    {
        FPainter.end();
        if (FPdfFile) {
            try {
                FPdfFile->Commit(PdfFileIsComplete);
            } catch (const EFileWrite &error) {
                throw EPrinter(error.Message());
            }
            return;
        }
        const QString error = PrintJobDeliveryError(FPrinter);
        if (!error.isEmpty())
            throw EPrinter(error);
    }

private:
    QPrinter &FPrinter;
    // Declared in the order they depend on each other: the painter draws on the writer, which
    // writes into the file.
    std::optional<TFileReplacement> FPdfFile;
    std::unique_ptr<QPdfWriter> FPdfWriter;
    QPagedPaintDevice *FPages = nullptr;
    QPainter FPainter;
};

} // namespace

int PreviewDocument(const QList<QByteArray> &Script, TPrintPreviewWnd &Window)
{
    TRenderOperation operation(Script);
    DOCRENDER &record = operation.Record;
    int result = 2;

    QPrinter &printer = Printer();
    if (!printer.isValid())
        return result;
    if (!operation.loadDocument())
        return result;
    const QString title = operation.documentTitle();
    record.bSavePagesToFiles = false;

    record.hDevice = 0;
    record.uResolution = ScreenResolution();
    const TDeviceCaps caps = PrinterDeviceCaps(printer);
    const QSize page = ScreenPageSize(caps.PhysicalWidth, caps.PhysicalHeight, caps.LogPixelsY, record.uResolution);
    record.uPhysicalWidth = static_cast<std::uint32_t>(page.width());
    record.uPhysicalHeight = static_cast<std::uint32_t>(page.height());

    Window.SetPage(page.width(), page.height());
    operation.PreviewWnd = &Window;
    record.hCanvas = Window.PageCanvas();
    record.bCountPages = true;
    record.lpPageBreakProc = PreviewPageBreak;
    if (!DocRend_Paginate(operation.RendObj, &record))
        return result;

    Window.SetRendObj(operation.RendObj);
    Window.SetTitle(title);
    result = Window.exec();
    Window.SetRendObj(0);
    return result;
}

bool PrintDocument(const QList<QByteArray> &Script)
{
    TRenderOperation operation(Script);
    DOCRENDER &record = operation.Record;

    QPrinter &printer = Printer();
    if (!printer.isValid())
        return false;
    if (!operation.loadDocument())
        return false;
    const QString title = operation.documentTitle();
    record.bSavePagesToFiles = false;

    printer.setDocName(title);
    TPrintJob job(printer);
    if (!job.Started())
        return false;
    operation.PrinterCanvas = &job.Painter();
    operation.PrinterPages = &job.Pages();

    record.hDevice = CanvasHandle(&job.Painter());
    record.hCanvas = CanvasHandle(&job.Painter());
    record.bCountPages = true;
    record.lpPageBreakProc = nullptr;
    DocRend_Paginate(operation.RendObj, &record);

    record.lpPageBreakProc = PrinterPageBreak;
    record.uFirstPage = 0;
    record.uLastPage = 0;
    record.bCountPages = false;
    DocRend_RenderRange(operation.RendObj, &record);
    job.Finish();
    if (const QString saved = job.PdfFile(); !saved.isEmpty())
        LastPdfFolder = QFileInfo(saved).absolutePath();
    return true;
}

void SetPdfFileNameProvider(TPdfFileNameProvider provider)
{
    PdfFileNameProvider = std::move(provider);
}
