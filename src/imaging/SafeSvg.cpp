/*
 * Copies an SVG document token by token, leaving out href targets outside it, and works out how
 * much drawing it would take. readSafeSvg reads and unpacks within a byte limit, then passes
 * tokens from the XML reader to the writer while recording the elements kept, their nesting and
 * their ids. Uses may point forward, so measure runs only after the whole document is read. A
 * refusal carries none of the text written so far.
 */
#include "imaging/SafeSvg.h"

#include "imaging/Gzip.h"
#include "imaging/ImageFile.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <utility>
#include <vector>

namespace imaging {

namespace {

// A node of a tree kept as indexes into one vector, with -1 for none; indexes stay valid when the
// vector grows.
struct Element {
    int firstChild = -1;
    int lastChild = -1;
    int nextSibling = -1;
    QString uses;  // the id a `use` draws again
};

// xlink:href gives href; without a colon lastIndexOf returns -1, so the cut starts at 0 and the
// whole name stays.
QStringView localPart(QStringView qualifiedName)
{
    return qualifiedName.mid(qualifiedName.lastIndexOf(u':') + 1);
}

// Each element's children and what it uses, in one walk that never
// recurses: how many elements drawing the first one draws, and how deep they
// nest. False when an element uses itself or what holds it.
bool measure(const std::vector<Element>& elements, const QHash<QString, QList<int>>& ids, qint64* count, int* depth)
{
    // One above the limit is enough to refuse, and stopping there keeps chains of uses that double
    // the count at each level from overflowing.
    constexpr qint64 kCountCap = qint64(kMaxSvgElements) + 1;
    constexpr int kDepthCap = kMaxSvgDepth + 1;
    const size_t n = elements.size();
    enum : char { Unseen, Open, Done };
    std::vector<char> state(n, Unseen);
    std::vector<qint64> counts(n, 0);
    std::vector<int> depths(n, 0);
    // An id borne by several elements counts them all, and an id borne by none adds nothing.
    auto eachDependency = [&](int i, auto&& visit) {
        for (int c = elements[size_t(i)].firstChild; c >= 0; c = elements[size_t(c)].nextSibling)
            visit(c);
        if (!elements[size_t(i)].uses.isEmpty())
            for (int target : ids.value(elements[size_t(i)].uses))
                visit(target);
    };
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int i = stack.back();
        // On the first visit an element stays on the stack under its dependencies, so when it
        // surfaces again their totals are ready.
        if (state[size_t(i)] == Unseen) {
            state[size_t(i)] = Open;
            bool cycle = false;
            eachDependency(i, [&](int d) {
                // The open elements are exactly the path down to this one, itself included, so
                // meeting one of them closes a loop.
                if (state[size_t(d)] == Open)
                    cycle = true;
                else if (state[size_t(d)] == Unseen)
                    stack.push_back(d);
            });
            if (cycle)
                return false;
            continue;
        }
        stack.pop_back();
        // Two holders can push the same element before it is visited; the copy left over is
        // dropped here.
        if (state[size_t(i)] == Done)
            continue;
        qint64 total = 1;
        int deepest = 0;
        eachDependency(i, [&](int d) {
            // A used element counts again at each use: a group of 10 shapes is 11, two uses of it
            // are 12 each, and a root holding all three is 1 + 11 + 12 + 12 = 36.
            total = std::min(total + counts[size_t(d)], kCountCap);
            deepest = std::max(deepest, depths[size_t(d)]);
        });
        counts[size_t(i)] = total;
        depths[size_t(i)] = std::min(deepest + 1, kDepthCap);
        state[size_t(i)] = Done;
    }
    *count = counts[0];
    *depth = depths[0];
    return true;
}

// An inline image as Qt's reader would decode it (the base64 after the last
// "base64,"), written again as a plain data: URL; empty when it is no image
// of a kind kept or would take more than what `budget` has left.
QString keptInlineImage(QStringView url, qint64& budget)
{
    if (!url.startsWith(u"data:", Qt::CaseInsensitive))
        return QString();
    const qsizetype at = url.lastIndexOf(u"base64,");
    if (at < 0)
        return QString();
    const QByteArray bytes = QByteArray::fromBase64(url.mid(at + 7).toLatin1());
    // The kind comes from the bytes; the media type the URL states is never consulted.
    const QByteArray format = imageFormatOf(bytes);
    if (format != "png" && format != "jpeg" && format != "gif" && format != "webp")
        return QString();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    // The size comes without decoding the pixels; a reader that cannot tell gives an invalid size,
    // and the image is dropped.
    const QSize size = reader.size();
    // Four bytes a pixel: 1000x500 takes 2,000,000 from the budget that all the document's images
    // share.
    const qint64 decoded = qint64(size.width()) * size.height() * 4;
    if (!size.isValid() || size.isEmpty() || decoded > budget)
        return QString();
    budget -= decoded;
    return QStringLiteral("data:image/%1;base64,").arg(QString::fromLatin1(format)) + QString::fromLatin1(bytes.toBase64());
}

SafeSvg refused(PictureStatus status, const QString& detail = QString())
{
    SafeSvg svg;
    svg.status = status;
    svg.detail = detail;
    return svg;
}

}  // namespace

SafeSvg readSafeSvg(QIODevice& device)
{
    device.seek(0);
    // One byte more than allowed tells a document of exactly the limit from a longer one.
    QByteArray document = device.read(kMaxSvgBytes + 1);
    if (document.size() > kMaxSvgBytes)
        return refused(PictureStatus::SvgTooLarge);
    if (document.startsWith("\x1F\x8B")) {
        QString error;
        GunzipFailure failure = GunzipFailure::None;
        std::optional<QByteArray> unpacked = gunzip(document, kMaxSvgBytes, &error, &failure);
        if (!unpacked)
            return failure == GunzipFailure::TooLarge ? refused(PictureStatus::SvgTooLarge)
                                                      : refused(PictureStatus::Unreadable, error);
        document = std::move(*unpacked);
    }

    // Qt's reader sees names as written (no namespace processing): so do we.
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    SafeSvg svg;
    QXmlStreamWriter writer(&svg.text);
    writer.writeStartDocument();
    std::vector<Element> elements;
    std::vector<int> open;  // the elements whose end is still to come
    QHash<QString, QList<int>> ids;
    qint64 imageBudget = kMaxDecodedBytes;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Checked before the element is stored, and only for the document as written; what
            // uses repeat is measured at the end.
            if (elements.size() >= size_t(kMaxSvgElements) || open.size() >= size_t(kMaxSvgDepth))
                return refused(PictureStatus::SvgTooComplex);
            const QString name = reader.qualifiedName().toString();
            const QStringView kind = localPart(name);
            const bool image = kind == u"image";
            Element element;
            QStringList ownIds;
            QList<std::pair<QString, QString>> kept;
            bool drawsImage = false;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                QString attributeName = attribute.qualifiedName().toString();
                const QStringView local = localPart(attributeName);
                QString value = attribute.value().toString();
                if (local == u"id")
                    ownIds.append(value);
                if (local == u"href") {
                    // Qt's reader takes an image's reference as a file's
                    // name, whatever it starts with.
                    const QStringView reference = QStringView(value).trimmed();
                    if (image) {
                        value = keptInlineImage(reference, imageBudget);
                        if (value.isEmpty())
                            continue;
                        drawsImage = true;
                    } else if (!reference.startsWith(u'#')) {
                        continue;
                    } else if (kind == u"use") {
                        element.uses = reference.mid(1).toString();
                    }
                }
                kept.append({std::move(attributeName), std::move(value)});
            }
            if (image && !drawsImage) {
                // The skip consumes the end tag as well, so the EndElement case never pops an
                // entry for this element.
                reader.skipCurrentElement();  // left out whole: nothing to draw
                break;
            }
            const int index = int(elements.size());
            for (const QString& id : ownIds)
                ids[id].append(index);
            if (!open.empty()) {
                // parent refers into the vector, so the linking must finish before push_back,
                // which may move the elements.
                Element& parent = elements[size_t(open.back())];
                if (parent.lastChild >= 0)
                    elements[size_t(parent.lastChild)].nextSibling = index;
                else
                    parent.firstChild = index;
                parent.lastChild = index;
            }
            elements.push_back(std::move(element));
            open.push_back(index);
            writer.writeStartElement(name);
            for (const auto& [attributeName, value] : kept)
                writer.writeAttribute(attributeName, value);
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            // The reader reports an end only for an element it started, so open is never empty
            // here.
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            break;  // the DTD, processing instructions, comments, references left unresolved
        }
        if (svg.text.size() > kMaxSvgBytes)
            return refused(PictureStatus::SvgTooLarge);  // entities can make it grow
    }
    // atEnd is also true after an error, so a damaged document is told from a finished one only
    // here.
    if (reader.hasError())
        return refused(PictureStatus::Unreadable, reader.errorString());
    // measure starts at element 0, and a root image that was left out leaves none.
    if (elements.empty())
        return refused(PictureStatus::Unreadable, QStringLiteral("no elements"));
    writer.writeEndDocument();
    qint64 count = 0;
    int depth = 0;
    if (!measure(elements, ids, &count, &depth))
        return refused(PictureStatus::Unreadable, QStringLiteral("an element uses itself or what holds it"));
    if (count > kMaxSvgElements || depth > kMaxSvgDepth)
        return refused(PictureStatus::SvgTooComplex);
    return svg;
}

}  // namespace imaging
