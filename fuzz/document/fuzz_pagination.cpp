// Pagination and drawing at sheet sizes, resolutions, scales and page ranges taken from the input.
// The input's tail holds the numbers (FuzzedDataProvider reads them from the end); its head is
// either whole markup or, more often, the text of paragraphs put into a document with a page
// element and a class made from those numbers, so that most inputs reach the paginator.
#include "../fuzzcheck.h"
#include "docrender.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// fontconfig drops the patterns it caches on first use of a font; that is not the renderer's leak.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// The page-break procedure's view of one rendering: how often it was called and when it stops.
struct TPageBreaks
{
    std::uint32_t Calls = 0;
    std::uint32_t StopAt = 0; // 0: never
    DR_HDC Canvas = 0;
    std::uint32_t Index = 0;
} PageBreaks;

DR_BOOL DOCREND_CALL OnPageBreak(PAGEBREAKPARAMS *params)
{
    Check(params && params->hCanvas == PageBreaks.Canvas && params->uRendObj == PageBreaks.Index);
    ++PageBreaks.Calls;
    return PageBreaks.StopAt == 0 || PageBreaks.Calls < PageBreaks.StopAt;
}

std::string Escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters are not allowed in markup; they become spaces.
            out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

// At most length bytes of UTF-8 text, not cut inside a character.
std::string Prefix(const std::string &text, std::size_t length)
{
    if (text.size() <= length)
        return text;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

// Text the generated document can hold: UTF-8 of characters that markup allows.
bool UsableText(const std::string &text)
{
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    const QString decoded = QString::fromUtf8(bytes);
    return decoded.toUtf8() == bytes && !decoded.contains(QChar(0xFFFE)) && !decoded.contains(QChar(0xFFFF));
}

struct TSheet
{
    std::uint32_t Resolution = 96;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    double PaddingMm[4] = {}; // left, top, right, bottom
    double HeightMm = 0;      // of the page element
    double WidthMm = 0;
};

// A document of one paragraph per line of text, with the sheet's page element and one class.
std::string MakeDocument(FuzzedDataProvider &input, const std::string &text, TSheet &sheet)
{
    sheet.WidthMm = input.ConsumeIntegralInRange<int>(1, 4000) / 4.0;
    sheet.HeightMm = input.ConsumeIntegralInRange<int>(1, 4000) / 4.0;
    for (double &padding : sheet.PaddingMm)
        padding = input.ConsumeIntegralInRange<int>(0, 400) / 4.0;
    const int fontSize = input.ConsumeIntegralInRange<int>(1, 1000);
    const int interline = input.ConsumeIntegralInRange<int>(10, 1000);
    const int marginTop = input.ConsumeIntegralInRange<int>(0, 100);
    const int marginBottom = input.ConsumeIntegralInRange<int>(0, 100);
    const bool bold = input.ConsumeBool();

    char head[1024];
    std::snprintf(head, sizeof head,
                  "<document><head><title>%s</title><style><class name=\"c\" fontsize=\"%dpt\" interln=\"%d%%\" "
                  "margin-top=\"%dln\" margin-bottom=\"%dln\" fontbold=\"%s\"/></style></head>"
                  "<page width=\"%gmm\" height=\"%gmm\" padding-left=\"%gmm\" padding-top=\"%gmm\" "
                  "padding-right=\"%gmm\" padding-bottom=\"%gmm\" fontface=\"DejaVu Sans\"/><body>",
                  Escaped(Prefix(text, 40)).c_str(), fontSize, interline,
                  marginTop, marginBottom, bold ? "on" : "off", sheet.WidthMm, sheet.HeightMm, sheet.PaddingMm[0],
                  sheet.PaddingMm[1], sheet.PaddingMm[2], sheet.PaddingMm[3]);
    std::string document = head;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const bool plain = (end - start) % 3 == 0;
        document += plain ? "<p>" : "<p class=\"c\">";
        document += Escaped(text.substr(start, end - start));
        document += "</p>";
        start = end + 1;
    }
    document += "</body></document>";
    return document;
}

// Reads the placement the last pagination gave a paragraph node.
double Property(std::uint32_t index, std::uint32_t node, const char16_t *name)
{
    const std::int32_t at = DocRend_FindPropertyIndex(index, node, name);
    Check(at >= 0);
    char16_t buffer[64];
    Check(DocRend_GetPropertyValue(index, node, static_cast<std::uint32_t>(at), buffer, 64));
    bool ok = false;
    const double value = QString::fromUtf16(buffer).toDouble(&ok);
    Check(ok && std::isfinite(value));
    return value;
}

// Every paragraph sits on a page that exists, in document order, at or below the top of the content.
void CheckPlacements(std::uint32_t index, std::uint32_t pages, double contentHeight)
{
    std::uint32_t lastPage = 1;
    double lastTop = 0;
    double totalLines = 0;
    for (std::uint32_t node = 1;; ++node) {
        const std::uint32_t type = DocRend_GetNodeType(index, node);
        if (type == DR_NODE_NONE)
            break;
        if (type != DR_NODE_PARAGRAPH)
            continue;
        const double lines = Property(index, node, u"lines");
        Check(lines >= 0 && lines == std::floor(lines));
        totalLines += lines;
        if (lines == 0)
            continue;
        const double page = Property(index, node, u"page");
        const double top = Property(index, node, u"top");
        const double lineHeight = Property(index, node, u"line-height");
        Check(page >= 1 && page <= pages && page == std::floor(page));
        Check(top >= 0 && lineHeight > 0);
        Check(page > lastPage || (page == lastPage && top >= lastTop));
        // A line below the top of a page was put there because it fits.
        if (contentHeight > 0)
            Check(top == 0 || top < contentHeight);
        lastPage = static_cast<std::uint32_t>(page);
        lastTop = top;
    }
    // Every page after the first holds at least one line.
    Check(pages >= 1 && pages <= totalLines + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Fonts need a GUI application; it lives for the whole run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QGuiApplication(qtArgc, qtArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    TSheet sheet;
    // Resolutions from none to beyond the renderer's limit; sheets from nothing to very large.
    sheet.Resolution = input.ConsumeIntegralInRange<std::uint32_t>(0, 2000);
    if (input.ConsumeBool())
        sheet.Resolution = input.ConsumeIntegral<std::uint32_t>();
    sheet.Width = input.ConsumeIntegralInRange<std::uint32_t>(0, 20000);
    sheet.Height = input.ConsumeIntegralInRange<std::uint32_t>(0, 20000);
    const double scale = input.ConsumeIntegralInRange<int>(-100, 11000) / 100.0;
    const double painterScale = input.ConsumeIntegralInRange<int>(1, 800) / 100.0;
    std::uint32_t first = input.ConsumeIntegralInRange<std::uint32_t>(0, 12);
    std::uint32_t last = input.ConsumeIntegralInRange<std::uint32_t>(0, 12);
    const std::uint32_t stopAt = input.ConsumeIntegralInRange<std::uint32_t>(0, 6);
    const std::uint32_t titleSize = input.ConsumeIntegralInRange<std::uint32_t>(0, 48);
    const bool whole = input.ConsumeIntegralInRange<int>(0, 3) == 0;
    const std::string text = input.ConsumeRandomLengthString(4096);
    const std::string markup = whole ? text : MakeDocument(input, text, sheet);

    static QImage page(64, 64, QImage::Format_RGB32);
    const std::uint32_t index = DocRend_CreateObject();
    Check(index != 0);
    DOCRENDER record{};
    record.lpXMLBuffer = markup.data();
    record.nXMLBufferSize = static_cast<uint32_t>(markup.size());
    record.uResolution = sheet.Resolution;
    record.uPhysicalWidth = sheet.Width;
    record.uPhysicalHeight = sheet.Height;
    record.bCountPages = true;

    const bool loaded = DocRend_LoadXML(index, &record);
    // The generated documents are well formed whenever their text is UTF-8.
    if (!whole && UsableText(text))
        Check(loaded);
    if (!loaded || !DocRend_BuildTree(index, &record)) {
        DocRend_FreeObject(index);
        return 0;
    }

    // The title is cut to the buffer, never inside a surrogate pair, and always terminated.
    char16_t title[48];
    std::fill(std::begin(title), std::end(title), u'\x5A');
    DocRend_GetDocTitle(index, title, titleSize);
    if (titleSize > 0) {
        const std::u16string got(title, std::find(title, title + titleSize, u'\0'));
        Check(got.size() < titleSize);
        Check(got.empty() || !QChar::isHighSurrogate(got.back()));
    }

    const bool paginated = DocRend_Paginate(index, &record);
    const bool resolutionUsable = sheet.Resolution >= 1 && sheet.Resolution <= 100000;
    if (!resolutionUsable)
        Check(!paginated);
    if (!paginated) {
        Check(DocRend_GetPageCount(index) == 0);
        DocRend_FreeObject(index);
        return 0;
    }
    const std::uint32_t pages = DocRend_GetPageCount(index);
    double contentHeight = 0;
    if (!whole) {
        const double pxPerMm = sheet.Resolution / 25.4;
        const double height = sheet.Width && sheet.Height ? sheet.Height : std::floor(sheet.HeightMm * pxPerMm);
        contentHeight = height - (sheet.PaddingMm[1] + sheet.PaddingMm[3]) * pxPerMm;
    }
    CheckPlacements(index, pages, contentHeight);

    const bool scaled = DocRend_SetScale(index, scale);
    Check(scaled == (scale > 0 && scale <= 100));

    // Drawing a range: the painter comes back as it was given, the procedure runs between pages.
    if (last == 0 && pages > 12)
        last = first + 2;
    const std::uint32_t from = first == 0 ? 1 : first;
    const std::uint32_t to = last == 0 || last > pages ? pages : last;
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(painterScale, painterScale);
    const QTransform before = painter.worldTransform();
    PageBreaks = TPageBreaks();
    PageBreaks.StopAt = stopAt;
    PageBreaks.Canvas = reinterpret_cast<DR_HDC>(&painter);
    PageBreaks.Index = index;
    record.hCanvas = PageBreaks.Canvas;
    record.uFirstPage = first;
    record.uLastPage = last;
    record.lpPageBreakProc = OnPageBreak;
    const bool drawn = DocRend_RenderRange(index, &record);
    Check(painter.worldTransform() == before);
    if (from > to) {
        Check(!drawn && PageBreaks.Calls == 0);
    } else if (stopAt != 0 && stopAt <= to - from) {
        Check(!drawn && PageBreaks.Calls == stopAt);
    } else {
        Check(drawn && PageBreaks.Calls == to - from);
    }
    painter.end();

    DocRend_FreeObject(index);
    return 0;
}
