/*
 * Reads an XML buffer into a flat element list and then builds a document tree from it: a head
 * with a title and style classes, page settings, and body paragraphs with their formats and text
 * runs. ReadMarkup runs first. It rejects DTDs, stray text and any root other than document, and
 * it records every element by its position in Elements, with parents and children as indices.
 * BuildDocTree then walks those indices with TTreeBuilder, which shares the TDocTree it fills and
 * caches merged class formats while it builds. Every formatting attribute goes through
 * ApplyFormatAttribute, which leaves the format as it was for any unknown name, unparsable value
 * or value out of range.
 */
#include "docmarkup.h"

#include <QLocale>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace docrender {

namespace {

// One entity name and the single UTF-16 unit it stands for; since Code is one char16_t, each
// resolved entity becomes a one-character string.
struct TNamedEntity
{
    std::string_view Name;
    char16_t Code;
};

// HTML names an entity filter may write; sorted by byte value for the binary search.
constexpr TNamedEntity NamedEntities[] = {
    {"AElig", 0x00C6}, {"Aacute", 0x00C1}, {"Acirc", 0x00C2}, {"Agrave", 0x00C0}, {"Aring", 0x00C5},
    {"Atilde", 0x00C3}, {"Auml", 0x00C4}, {"Ccedil", 0x00C7}, {"ETH", 0x00D0}, {"Eacute", 0x00C9},
    {"Ecirc", 0x00CA}, {"Egrave", 0x00C8}, {"Euml", 0x00CB}, {"Iacute", 0x00CD}, {"Icirc", 0x00CE},
    {"Igrave", 0x00CC}, {"Iuml", 0x00CF}, {"Ntilde", 0x00D1}, {"Oacute", 0x00D3}, {"Ocirc", 0x00D4},
    {"Ograve", 0x00D2}, {"Oslash", 0x00D8}, {"Otilde", 0x00D5}, {"Ouml", 0x00D6}, {"THORN", 0x00DE},
    {"Uacute", 0x00DA}, {"Ucirc", 0x00DB}, {"Ugrave", 0x00D9}, {"Uuml", 0x00DC}, {"Yacute", 0x00DD},
    {"aacute", 0x00E1}, {"acirc", 0x00E2}, {"acute", 0x00B4}, {"aelig", 0x00E6}, {"agrave", 0x00E0},
    {"aring", 0x00E5}, {"atilde", 0x00E3}, {"auml", 0x00E4}, {"bdquo", 0x201E}, {"brvbar", 0x00A6},
    {"bull", 0x2022}, {"ccedil", 0x00E7}, {"cedil", 0x00B8}, {"cent", 0x00A2}, {"copy", 0x00A9},
    {"curren", 0x00A4}, {"dagger", 0x2020}, {"deg", 0x00B0}, {"divide", 0x00F7}, {"eacute", 0x00E9},
    {"ecirc", 0x00EA}, {"egrave", 0x00E8}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"eth", 0x00F0},
    {"euml", 0x00EB}, {"euro", 0x20AC}, {"frac12", 0x00BD}, {"frac14", 0x00BC}, {"frac34", 0x00BE},
    {"hellip", 0x2026}, {"iacute", 0x00ED}, {"icirc", 0x00EE}, {"iexcl", 0x00A1}, {"igrave", 0x00EC},
    {"iquest", 0x00BF}, {"iuml", 0x00EF}, {"laquo", 0x00AB}, {"ldquo", 0x201C}, {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"macr", 0x00AF}, {"mdash", 0x2014}, {"micro", 0x00B5}, {"middot", 0x00B7},
    {"minus", 0x2212}, {"nbsp", 0x00A0}, {"ndash", 0x2013}, {"not", 0x00AC}, {"ntilde", 0x00F1},
    {"oacute", 0x00F3}, {"ocirc", 0x00F4}, {"ograve", 0x00F2}, {"ordf", 0x00AA}, {"ordm", 0x00BA},
    {"oslash", 0x00F8}, {"otilde", 0x00F5}, {"ouml", 0x00F6}, {"para", 0x00B6}, {"permil", 0x2030},
    {"plusmn", 0x00B1}, {"pound", 0x00A3}, {"raquo", 0x00BB}, {"rdquo", 0x201D}, {"reg", 0x00AE},
    {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"sect", 0x00A7}, {"shy", 0x00AD},
    {"sup1", 0x00B9}, {"sup2", 0x00B2}, {"sup3", 0x00B3}, {"szlig", 0x00DF}, {"thinsp", 0x2009},
    {"thorn", 0x00FE}, {"times", 0x00D7}, {"trade", 0x2122}, {"uacute", 0x00FA}, {"ucirc", 0x00FB},
    {"ugrave", 0x00F9}, {"uml", 0x00A8}, {"uuml", 0x00FC}, {"yacute", 0x00FD}, {"yen", 0x00A5},
    {"yuml", 0x00FF},
};

// Markup has no DTD, so names beyond XML's five come from the HTML table.
class THtmlEntityResolver : public QXmlStreamEntityResolver
{
public:
    // Converts the name to Latin-1 bytes and binary-searches the table for an exact match; a name
    // not in the table gets an empty string.
    QString resolveUndeclaredEntity(const QString &name) override
    {
        const QByteArray latin = name.toLatin1();
        const std::string_view key(latin.constData(), static_cast<std::size_t>(latin.size()));
        const auto *end = std::end(NamedEntities);
        // The comparison is bytewise, so upper case sorts first: "Aacute" comes before "aacute",
        // and the table must keep that order or lower_bound misses entries.
        const auto *found = std::lower_bound(std::begin(NamedEntities), end, key,
            [](const TNamedEntity &entity, std::string_view k) { return entity.Name < k; });
        // lower_bound gives the first entry not less than the key, which need not be equal: "ax"
        // lands on "bdquo" and is rejected here.
        if (found == end || found->Name != key)
            return QString();
        return QString(QChar(found->Code));
    }
};

// Only these two elements take character data; ReadMarkup counts how many of them are open.
bool IsTextHolder(const QString &name)
{
    return name == u"title" || name == u"p";
}

} // namespace

// Fills markup.Elements in document order. Each element's index is its position, and its Parent is
// the index of the enclosing element, or -1 for the root. Content interleaves child indices and
// text runs in reading order. The function returns false on a DTD, an entity reference left as a
// token, a root not named document, a second top-level element, non-whitespace text outside title
// or p, or a reader error. Elements may then hold a partial list. It returns true only with at
// least one element.
bool ReadMarkup(const QByteArray &buffer, TMarkup &markup)
{
    // Cleared first so a reused TMarkup never mixes elements from two reads.
    markup.Elements.clear();
    QXmlStreamReader reader(buffer);
    THtmlEntityResolver resolver;
    reader.setEntityResolver(&resolver);

    // Index of the innermost open element; -1 before the root opens and again after it closes.
    int current = -1;
    int textDepth = 0; // how many open elements let text in (title, p)
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // With no DTD allowed, only XML's own entities and the HTML table can name characters; any
        // reference left unreplaced ends the read.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            // Once the root has closed, current is -1 again but Elements is not empty, so a second
            // top-level element such as another document fails here.
            if (current < 0 && (!markup.Elements.empty() || name != u"document"))
                return false;
            TMarkupElement element;
            element.Name = name;
            element.Parent = current;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.Attributes.append({attribute.name().toString(), attribute.value().toString()});
            const int index = static_cast<int>(markup.Elements.size());
            markup.Elements.push_back(std::move(element));
            // The root has no parent, so it appears in no Content list; every other element is
            // listed once, in its parent's Content.
            if (current >= 0)
                markup.Elements[static_cast<std::size_t>(current)].Content.push_back({index, QString()});
            current = index;
            // A count rather than a flag, so a title nested in a p, for example, still lets text
            // in until both close.
            if (IsTextHolder(name))
                ++textDepth;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (current < 0)
                return false;
            if (IsTextHolder(markup.Elements[static_cast<std::size_t>(current)].Name))
                --textDepth;
            current = markup.Elements[static_cast<std::size_t>(current)].Parent;
            break;
        case QXmlStreamReader::Characters:
            // Text goes to the innermost element even below a text holder: in <p>a<b>c</b></p>,
            // "c" is stored in b's Content, and CollectText gathers it later.
            if (textDepth > 0 && current >= 0) {
                markup.Elements[static_cast<std::size_t>(current)].Content.push_back({-1, reader.text().toString()});
            } else if (!reader.isWhitespace()) {
                return false;
            }
            break;
        default: // declaration, comments, processing instructions
            break;
        }
    }
    // hasError also covers malformed XML and input that ends before the root closes.
    return !reader.hasError() && !markup.Elements.empty();
}

namespace {

// Trimmed and case-insensitive: " On" gives true. Any other word, such as "2", gives nullopt, and
// the caller then keeps its current setting.
std::optional<bool> ParseSwitch(const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v == u"on" || v == u"yes" || v == u"true" || v == u"1")
        return true;
    if (v == u"off" || v == u"no" || v == u"false" || v == u"0")
        return false;
    return std::nullopt;
}

// A number written with "." and an optional unit; the unit is returned lower case.
std::optional<std::pair<double, QString>> ParseQuantity(const QString &value)
{
    // The unit is the run of trailing letters and percent signs. For "12.5 Mm" the split falls at
    // 5, the number is "12.5" and the unit is "mm". For "1e3pt" the scan stops at the digit 3, so
    // the number is 1000 and the unit is "pt".
    const QString v = value.trimmed();
    qsizetype split = v.size();
    while (split > 0 && (v[split - 1].isLetter() || v[split - 1] == u'%'))
        --split;
    bool ok = false;
    // The C locale fixes "." as the decimal point whatever the system locale is, so "1,5" is
    // rejected.
    const double number = QLocale::c().toDouble(QStringView(v).left(split).trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return std::make_pair(number, v.mid(split).toLower());
}

// Millimetres from mm, cm, in or pt; a bare number is millimetres.
std::optional<double> ParseMillimetres(const QString &value, double max)
{
    // A bare number counts as millimetres. "2in" gives 50.8 and "72pt" gives 25.4, while an
    // unknown unit such as "px" is rejected.
    const auto quantity = ParseQuantity(value);
    if (!quantity)
        return std::nullopt;
    double mm = quantity->first;
    const QString &unit = quantity->second;
    if (unit == u"cm")
        mm *= 10;
    else if (unit == u"in")
        mm *= 25.4;
    else if (unit == u"pt")
        mm *= 25.4 / 72;
    else if (!unit.isEmpty() && unit != u"mm")
        return std::nullopt;
    // The range is checked after conversion, so "1001cm" against a max of 10000 is 10010 mm and is
    // rejected.
    if (mm < 0 || mm > max)
        return std::nullopt;
    return mm;
}

// Unlike ParseMillimetres, this converts nothing: the unit must be empty or one of units, and the
// bare number is checked against [min, max]. For a size in pt, "12pt" and "12" both give 12, while
// "12px" and "0.5" fail.
std::optional<double> ParseInRange(const QString &value, std::initializer_list<const char16_t *> units,
                                   double min, double max)
{
    const auto quantity = ParseQuantity(value);
    if (!quantity)
        return std::nullopt;
    if (!quantity->second.isEmpty()
        && std::none_of(units.begin(), units.end(), [&](const char16_t *u) { return quantity->second == u; }))
        return std::nullopt;
    if (quantity->first < min || quantity->first > max)
        return std::nullopt;
    return quantity->first;
}

// Looks only at direct children and returns the first with the name; later elements of the same
// name are ignored.
const TMarkupElement *FirstChild(const TMarkup &markup, const TMarkupElement &parent, const char16_t *name)
{
    for (const TMarkupItem &item : parent.Content) {
        if (item.Element >= 0 && markup.Elements[static_cast<std::size_t>(item.Element)].Name == name)
            return &markup.Elements[static_cast<std::size_t>(item.Element)];
    }
    return nullptr;
}

// All text below an element, in order, however deeply nested.
QString CollectText(const TMarkup &markup, const TMarkupElement &element)
{
    QString text;
    // An explicit stack instead of recursion, so nesting depth is bounded by memory, not by the
    // call stack. For <title>a<b>c</b>d</title> the result is "acd".
    std::vector<std::pair<const TMarkupElement *, std::size_t>> stack{{&element, 0}};
    while (!stack.empty()) {
        auto &[current, next] = stack.back();
        if (next == current->Content.size()) {
            stack.pop_back();
            continue;
        }
        // next is advanced before any push because emplace_back may move the stack; the structured
        // bindings are taken afresh at the top of each pass.
        const TMarkupItem &item = current->Content[next++];
        if (item.Element < 0)
            text += item.Text;
        else
            stack.emplace_back(&markup.Elements[static_cast<std::size_t>(item.Element)], 0);
    }
    return text;
}

// Line ends and tabs inside text are spacing, never forced breaks.
QString FlattenSpaces(QString text)
{
    // Each character is replaced one for one, with no collapsing: "a\r\nb" becomes "a  b", with
    // two spaces.
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return text;
}

// Whitespace that holds a line break sits between runs for layout of the markup only.
bool IsMarkupSpacing(const QString &text)
{
    // "\n    " is dropped as layout of the markup, while " " alone is kept as a real space between
    // runs, and "x\n" is text.
    return text.trimmed().isEmpty() && (text.contains(u'\n') || text.contains(u'\r'));
}

// Builds the tree in the TDocTree it was given by reference. Node 0 is always the Document node,
// and head, page and body hang from it directly. FClassFormats lives only as long as one builder.
class TTreeBuilder
{
public:
    TTreeBuilder(const TMarkup &markup, TDocTree &tree) : FMarkup(markup), FTree(tree) {}

    void Build()
    {
        // Elements is non-empty and its first element is named document, as BuildDocTree checks
        // before constructing the builder.
        const TMarkupElement &document = FMarkup.Elements.front();
        FTree = TDocTree();
        // This must come first: the other Build steps pass 0 as the parent index.
        AddNode(TNodeType::Document, {});
        if (const TMarkupElement *head = FirstChild(FMarkup, document, u"head"))
            BuildHead(*head);
        if (const TMarkupElement *page = FirstChild(FMarkup, document, u"page"))
            BuildPage(*page);
        if (const TMarkupElement *body = FirstChild(FMarkup, document, u"body"))
            BuildBody(*body);
    }

private:
    // Returns the new node's index. A parent of -1 leaves the node unattached, which only the
    // Document node uses.
    int AddNode(TNodeType type, TAttributes properties, int parent = -1)
    {
        const int index = static_cast<int>(FTree.Nodes.size());
        TNode node;
        node.Type = type;
        node.Properties = std::move(properties);
        FTree.Nodes.push_back(std::move(node));
        if (parent >= 0)
            FTree.Nodes[static_cast<std::size_t>(parent)].Children.push_back(index);
        return index;
    }

    void BuildHead(const TMarkupElement &head)
    {
        const int headNode = AddNode(TNodeType::Head, head.Attributes, 0);
        if (const TMarkupElement *title = FirstChild(FMarkup, head, u"title")) {
            // Line ends and tabs become spaces before trimming, so a title written over several
            // lines keeps its words apart.
            FTree.Title = FlattenSpaces(CollectText(FMarkup, *title)).trimmed();
            AddNode(TNodeType::Title, {{QStringLiteral("text"), FTree.Title}}, headNode);
        }
        if (const TMarkupElement *style = FirstChild(FMarkup, head, u"style")) {
            const int styleNode = AddNode(TNodeType::Style, style->Attributes, headNode);
            for (const TMarkupItem &item : style->Content) {
                if (item.Element < 0)
                    continue;
                // Only class elements inside style count; text and other elements there are
                // skipped.
                const TMarkupElement &cls = FMarkup.Elements[static_cast<std::size_t>(item.Element)];
                if (cls.Name != u"class")
                    continue;
                QString name;
                TAttributes attributes;
                // The name attribute is split off from the formatting attributes, which keep their
                // written order.
                for (const auto &attribute : cls.Attributes) {
                    if (attribute.first == u"name")
                        name = attribute.second;
                    else
                        attributes.append(attribute);
                }
                TAttributes properties{{QStringLiteral("name"), name}};
                properties.append(attributes);
                AddNode(TNodeType::Class, properties, styleNode);
                // A later definition of the same name adds to and overrides the earlier one; the
                // paragraphs take the merged result (ClassFormat), worked out once per class.
                FTree.Classes[name].append(attributes);
            }
        }
    }

    // Recognised attributes set the page geometry; every other attribute goes to the page's
    // default font, where unknown names do nothing.
    void BuildPage(const TMarkupElement &page)
    {
        AddNode(TNodeType::Page, page.Attributes, 0);
        TPageSettings &settings = FTree.Page;
        for (const auto &[name, value] : page.Attributes) {
            if (name == u"width") {
                // Width and height must be above zero, while paddings may be zero; all are limited
                // to 10000 mm after conversion, so "21cm" sets 210.
                if (auto mm = ParseMillimetres(value, 10000); mm && *mm > 0)
                    settings.WidthMm = *mm;
            } else if (name == u"height") {
                if (auto mm = ParseMillimetres(value, 10000); mm && *mm > 0)
                    settings.HeightMm = *mm;
            } else if (name == u"padding-left") {
                if (auto mm = ParseMillimetres(value, 10000))
                    settings.PaddingLeftMm = *mm;
            } else if (name == u"padding-top") {
                if (auto mm = ParseMillimetres(value, 10000))
                    settings.PaddingTopMm = *mm;
            } else if (name == u"padding-right") {
                if (auto mm = ParseMillimetres(value, 10000))
                    settings.PaddingRightMm = *mm;
            } else if (name == u"padding-bottom") {
                if (auto mm = ParseMillimetres(value, 10000))
                    settings.PaddingBottomMm = *mm;
            } else {
                ApplyFormatAttribute(settings.Font, name, value);
            }
        }
        // Margins belong to paragraphs, not to the page's default font.
        settings.Font.MarginTopLn = 0;
        settings.Font.MarginBottomLn = 0;
    }

    void BuildBody(const TMarkupElement &body)
    {
        // Every paragraph node is attached to the body node directly, however deep its p element
        // sits.
        const int bodyNode = AddNode(TNodeType::Body, body.Attributes, 0);
        // Unknown block elements are transparent: the paragraphs inside them still print.
        std::vector<std::pair<const TMarkupElement *, std::size_t>> stack{{&body, 0}};
        while (!stack.empty()) {
            auto &[current, next] = stack.back();
            if (next == current->Content.size()) {
                stack.pop_back();
                continue;
            }
            const TMarkupItem &item = current->Content[next++];
            if (item.Element < 0)
                continue;
            const TMarkupElement &child = FMarkup.Elements[static_cast<std::size_t>(item.Element)];
            // A p is not searched further: a p inside it becomes no paragraph of its own, and its
            // text reaches the outer paragraph through CollectText.
            if (child.Name == u"p")
                BuildParagraph(child, bodyNode);
            else
                stack.emplace_back(&child, 0);
        }
    }

    void BuildParagraph(const TMarkupElement &p, int bodyNode)
    {
        // Formatting is applied in three layers, later ones overriding earlier: the page font,
        // then the class, then the paragraph's own attributes.
        TParagraph paragraph;
        paragraph.Format = FTree.Page.Font;
        for (const auto &[name, value] : p.Attributes) {
            if (name == u"class")
                paragraph.Format = ClassFormat(value);
        }
        // Formatting written on the paragraph itself wins over its class.
        for (const auto &[name, value] : p.Attributes) {
            if (name != u"class")
                ApplyFormatAttribute(paragraph.Format, name, value);
        }

        const int node = AddNode(TNodeType::Paragraph, p.Attributes, bodyNode);
        // Set from the size before the push at the end, which is the index this paragraph will get
        // in Paragraphs.
        FTree.Nodes[static_cast<std::size_t>(node)].Paragraph = static_cast<int>(FTree.Paragraphs.size());
        // Direct text is one run; every element inside (text or unknown) is a run of all its text.
        for (const TMarkupItem &item : p.Content) {
            // Only direct text can be dropped as markup spacing; an element's text is kept even
            // when it is all whitespace. For <p>\n  Hello <b>world</b>\n</p> the runs are "
            // Hello " and "world", and the final "\n" is dropped.
            QString run = item.Element < 0
                ? item.Text
                : CollectText(FMarkup, FMarkup.Elements[static_cast<std::size_t>(item.Element)]);
            if (item.Element < 0 && IsMarkupSpacing(run))
                continue;
            run = FlattenSpaces(run);
            paragraph.Text += run;
            AddNode(TNodeType::Text, {{QStringLiteral("text"), run}}, node);
        }
        FTree.Paragraphs.push_back(std::move(paragraph));
    }

    // The page's font with every attribute of every definition of the class applied in order, as
    // each paragraph of the class would apply them; a class defined thousands of times costs its
    // definitions once, not once per paragraph. An unknown class is the page's font.
    const TTextFormat &ClassFormat(const QString &name)
    {
        // std::map entries do not move when others are inserted, so the reference returned here
        // stays valid for the builder's life; BuildParagraph copies it at once.
        const auto cached = FClassFormats.find(name);
        if (cached != FClassFormats.end())
            return cached->second;
        TTextFormat format = FTree.Page.Font;
        const auto found = FTree.Classes.find(name);
        if (found != FTree.Classes.end()) {
            for (const auto &attribute : found->second)
                ApplyFormatAttribute(format, attribute.first, attribute.second);
        }
        return FClassFormats.emplace(name, format).first->second;
    }

    const TMarkup &FMarkup;
    TDocTree &FTree;
    std::map<QString, TTextFormat> FClassFormats;
};

} // namespace

// Each call changes at most one field, and only when the value parses and lies in range, so
// repeated calls override in order and bad values are simply skipped.
void ApplyFormatAttribute(TTextFormat &format, const QString &name, const QString &value)
{
    if (name == u"fontface") {
        if (!value.trimmed().isEmpty())
            format.Face = value.trimmed();
    } else if (name == u"fontsize") {
        // Bare numbers are points.
        if (auto pt = ParseInRange(value, {u"pt"}, 1, 1000))
            format.SizePt = *pt;
    } else if (name == u"fontcolor") {
        // Accepts whatever QColor::fromString does, such as "#ff0000" or "red"; an invalid colour
        // keeps the previous one.
        const QColor color = QColor::fromString(value.trimmed());
        if (color.isValid())
            format.Color = color;
    } else if (name == u"fontbold") {
        if (auto on = ParseSwitch(value))
            format.Bold = *on;
    } else if (name == u"fontitalic") {
        if (auto on = ParseSwitch(value))
            format.Italic = *on;
    } else if (name == u"fontunderline") {
        if (auto on = ParseSwitch(value))
            format.Underline = *on;
    } else if (name == u"interln") {
        // Line spacing as a percentage: "150%" and "150" both give 150, and the accepted range is
        // 10 to 1000.
        if (auto pct = ParseInRange(value, {u"%"}, 10, 1000))
            format.InterlinePct = *pct;
    } else if (name == u"margin-top") {
        // Margins are counted in lines, "ln" or bare, from 0 to 100; layout multiplies them by the
        // paragraph's line advance.
        if (auto ln = ParseInRange(value, {u"ln"}, 0, 100))
            format.MarginTopLn = *ln;
    } else if (name == u"margin-bottom") {
        if (auto ln = ParseInRange(value, {u"ln"}, 0, 100))
            format.MarginBottomLn = *ln;
    }
}

// Returns false, leaving tree untouched, unless the first element is document. Otherwise the tree
// is replaced as a whole.
bool BuildDocTree(const TMarkup &markup, TDocTree &tree)
{
    if (markup.Elements.empty() || markup.Elements.front().Name != u"document")
        return false;
    TTreeBuilder(markup, tree).Build();
    return true;
}

} // namespace docrender
