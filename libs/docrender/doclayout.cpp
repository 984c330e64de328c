#include "doclayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextOption>

namespace docrender {

namespace {

QFont MakeFont(const TTextFormat &format)
{
    QFont font(format.Face);
    font.setPointSizeF(format.SizePt);
    font.setBold(format.Bold);
    font.setItalic(format.Italic);
    font.setUnderline(format.Underline);
    return font;
}

// Shorter words cost little however often the line breaker reads them.
constexpr qsizetype LongWordLength = 64;

// The letters (trailing spaces left out) of every word of at least LongWordLength characters, as
// [first, end) positions in text, in order.
std::vector<std::pair<qsizetype, qsizetype>> LongWords(const QString &text)
{
    std::vector<std::pair<qsizetype, qsizetype>> words;
    if (text.size() < LongWordLength)
        return words;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end > 0; end = breaks.toNextBoundary()) {
        qsizetype letters = end;
        while (letters > start && text.at(letters - 1).isSpace())
            --letters;
        if (letters - start >= LongWordLength)
            words.emplace_back(start, letters);
        start = end;
    }
    return words;
}

// Lays out the lines of layout, width wide each, as breaking at word boundaries, or anywhere in a
// word wider than a line, places them. Qt reads a line's last word to its end before it breaks
// it, so a word of n letters spread over many lines would be read again for every line, n^2/2
// letters in all. A line that starts inside a long word is therefore first laid out breaking
// anywhere: ended inside the word, it is the line the word breaking would give (the rest of the
// word does not fit, so that breaks it anywhere too); reaching the word's end, it is laid out
// again breaking at words, which now reads less than a line of the word.
template <typename Place>
void LayOutLines(QTextLayout &layout, const QString &text, double width, Place &&place)
{
    const std::vector<std::pair<qsizetype, qsizetype>> words = LongWords(text);
    QTextOption atWords = layout.textOption();
    atWords.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextOption anywhere = atWords;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(atWords);

    std::size_t word = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const qsizetype start = line.textStart();
        while (word < words.size() && words[word].second <= start)
            ++word;
        if (word < words.size() && words[word].first <= start) {
            layout.setTextOption(anywhere);
            line.setLineWidth(width);
            layout.setTextOption(atWords);
            if (line.textStart() + line.textLength() >= words[word].second)
                line.setLineWidth(width);
        } else {
            line.setLineWidth(width);
        }
        place(line);
    }
    layout.endLayout();
}

} // namespace

TPagination::TPagination(const TDocTree &tree, double resolution, double width, double height,
                         QPaintDevice *metrics)
{
    const double pxPerMm = resolution / 25.4;
    const TPageSettings &page = tree.Page;
    FContent = QRectF(page.PaddingLeftMm * pxPerMm, page.PaddingTopMm * pxPerMm,
                      width - (page.PaddingLeftMm + page.PaddingRightMm) * pxPerMm,
                      height - (page.PaddingTopMm + page.PaddingBottomMm) * pxPerMm);
    // Paddings that leave no room for a line of text: nothing sensible can be laid out.
    if (resolution <= 0 || FContent.width() < 1 || FContent.height() < 1)
        return;
    FResolution = resolution;

    FPages.emplace_back();
    double y = 0;
    for (std::size_t index = 0; index < tree.Paragraphs.size(); ++index) {
        const TParagraph &paragraph = tree.Paragraphs[index];
        const QFont font = MakeFont(paragraph.Format);
        auto layout = std::make_unique<QTextLayout>(paragraph.Text, font, metrics);
        const QFontMetricsF fontMetrics(font, metrics);
        const double spacing = fontMetrics.lineSpacing();
        // Beyond about 16000 pixels the font engine's metrics overflow and turn negative; such a
        // font cannot be laid out at this resolution.
        if (!(fontMetrics.ascent() > 0 && spacing > 0))
            return;
        const double advance = spacing * paragraph.Format.InterlinePct / 100;

        TParagraphPlacement placement;
        placement.LineHeight = advance;
        // A top margin at the top of a page would only push the text down.
        if (y > 0)
            y += paragraph.Format.MarginTopLn * advance;

        LayOutLines(*layout, paragraph.Text, FContent.width(), [&](QTextLine &line) {
            line.setPosition(QPointF(0, 0));
            // The line's ink must fit; a line taller than a whole page still gets a page of its own.
            if (y > 0 && y + spacing > FContent.height()) {
                FPages.emplace_back();
                y = 0;
            }
            if (placement.Lines == 0) {
                placement.FirstPage = static_cast<int>(FPages.size());
                placement.Top = y;
            }
            FPages.back().push_back({static_cast<int>(index), line.lineNumber(), y});
            ++placement.Lines;
            y += advance;
        });
        placement.Height = placement.Lines * advance;
        y += paragraph.Format.MarginBottomLn * advance;

        FLayouts.push_back(std::move(layout));
        FColors.push_back(paragraph.Format.Color);
        FPlacements.push_back(placement);
    }
    FValid = true;
}

void TPagination::DrawPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= PageCount())
        return;
    for (const TPlacedLine &placed : FPages[static_cast<std::size_t>(page)]) {
        const QTextLine line = FLayouts[static_cast<std::size_t>(placed.Paragraph)]->lineAt(placed.Line);
        painter.setPen(FColors[static_cast<std::size_t>(placed.Paragraph)]);
        line.draw(&painter, QPointF(FContent.left(), FContent.top() + placed.Y));
    }
}

} // namespace docrender
