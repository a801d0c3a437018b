/*
 * Writes what can be observed of a preview as a list of text lines, then compares two such lists
 * position by position to report what changed. Local helpers boil records and page pictures down
 * to short texts, with hashes in place of long content. The second part counts notifications:
 * EventCounter puts its own handlers into nine event slots of the preview, and one index from 0 to
 * 8 ties together the slot, its count and its name.
 */
#include "PreviewState.h"

#include "KsPreview.h"
#include "KsMargins.h"
#include "streaming/Streaming.h"

#include <QCryptographicHash>

using namespace KsPlatform;

namespace {

QString FontText(const TFontData& f)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6").arg(f.Name).arg(f.Height).arg(f.Size).arg(f.PixelsPerInch).arg(f.Color).arg(int(f.Style));
}

QString RecordText(const TKsMetaFileRec& r)
{
    QString s = QStringLiteral("kind %1 page %2 (%3,%4,%5,%6,%7,%8,%9,%10)")
                    .arg(int(r.Kind)).arg(r.Page).arg(r.X1).arg(r.Y1).arg(r.X2).arg(r.Y2).arg(r.X3).arg(r.Y3).arg(r.X4).arg(r.Y4);
    // The text goes in as a hash, so a long or multi-line text still adds one short number; a
    // difference tells that it changed, not how.
    s += QStringLiteral(" rows %1 cols %2 align %3 text %4").arg(r.Rows).arg(r.Cols).arg(int(r.Alignment)).arg(qHash(r.Text));
    s += QStringLiteral(" font %1 %2 %3 %4").arg(r.Font.Name).arg(r.Font.Size).arg(r.Font.Color).arg(int(r.Font.Style));
    s += QStringLiteral(" brush %1 %2 pen %3 %4 %5").arg(r.BrushColor).arg(int(r.BrushStyle)).arg(int(r.PenStyle)).arg(r.PenWidth).arg(r.PenColor);
    if (r.Picture) s += QStringLiteral(" picture %1x%2").arg(r.Picture->Width()).arg(r.Picture->Height());
    return s;
}

// The page picture by its frame and a digest of its records' geometry and texts.
QString PageText(const TMetafile& page)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const TMetaRecord& r : page.Records()) {
        // An array of one integer type has no padding, so its raw bytes hold nothing but these
        // values. Records are hashed in their stored order, so a changed order changes the digest
        // too.
        const int32_t numbers[] = {int32_t(r.Kind), r.Box.Left, r.Box.Top, r.Box.Right, r.Box.Bottom, r.P1.X, r.P1.Y,
                                   r.P2.X, r.P2.Y, int32_t(r.Flags), r.Pen.Width, r.Pen.Color, r.Brush.Color, r.Font.Height};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(numbers), sizeof numbers));
        hash.addData(r.Text.toUtf8());
    }
    return QStringLiteral("%1x%2, %3 records, %4")
        .arg(page.Width()).arg(page.Height()).arg(page.Records().size()).arg(QString::fromLatin1(hash.result().toHex().left(12)));
}

}  // namespace

PreviewState CaptureState(const TKsPreview& p)
{
    PreviewState s;
    QStringList& l = s.lines;
    // Line breaks become '|' so that the whole published text stays one entry of the list, which
    // is compared entry by entry.
    l << QStringLiteral("published = ") + WriteComponent(&p, QStringLiteral("Preview")).replace(QLatin1Char('\n'), QLatin1Char('|'));
    l << QStringLiteral("CurrentPage = %1").arg(p.CurrentPage());
    l << QStringLiteral("PageCount = %1").arg(p.PageCount());
    l << QStringLiteral("Zoom = %1 in %2..%3 step %4").arg(p.Zoom()).arg(p.MinZoom()).arg(p.MaxZoom()).arg(p.ZoomIncrement());
    l << QStringLiteral("View = %1, fit %2").arg(int(p.ViewMode())).arg(int(p.FitMode()));
    l << QStringLiteral("GutterWidth = %1, ShadowWidth = %2").arg(p.GutterWidth()).arg(p.ShadowWidth());
    l << QStringLiteral("Orientation = %1, printer %2").arg(int(p.Orientation())).arg(int(p.PrinterObject()->Orientation()));
    l << QStringLiteral("Copies = %1, Collate = %2").arg(p.Copies()).arg(p.Collate());
    l << QStringLiteral("PrintRange = %1, pages %2 .. %3").arg(int(p.PrintRange())).arg(p.PrintFromPage()).arg(p.PrintToPage());
    l << QStringLiteral("Title = %1").arg(p.Title());
    l << QStringLiteral("Pen = %1 %2 %3").arg(p.CanvasPen()->Color()).arg(p.CanvasPen()->Width()).arg(int(p.CanvasPen()->Style()));
    l << QStringLiteral("Brush = %1 %2").arg(p.CanvasBrush()->Color()).arg(int(p.CanvasBrush()->Style()));
    l << QStringLiteral("Font = ") + FontText(p.CanvasFont()->Data());
    l << QStringLiteral("Header.Font = ") + FontText(p.Header()->Font()->Data());
    l << QStringLiteral("Footer.Font = ") + FontText(p.Footer()->Font()->Data());
    l << QStringLiteral("Commands = %1").arg(p.Commands().size());
    for (size_t i = 0; i < p.Commands().size(); ++i)
        l << QStringLiteral("Command %1 = ").arg(i) + RecordText(*p.Commands()[i]);
    // Pages count from 1 here and in PageCommands, but the picture list starts at 0: page 1 takes
    // its picture from Pages()[0].
    for (int32_t page = 1; page <= p.PageCount(); ++page) {
        QStringList indices;
        for (const size_t i : p.PageCommands(page)) indices << QString::number(i);
        l << QStringLiteral("Page %1 commands = %2").arg(page).arg(indices.join(QLatin1Char(',')));
        const TMetafile* picture = p.Pages()[size_t(page - 1)];
        // The mark compares addresses, so a switch of the current metafile to another page shows
        // even if both pictures hold the same records.
        l << QStringLiteral("Page %1 picture = ").arg(page) + PageText(*picture) +
                 (picture == p.CurrentMetafile() ? QStringLiteral(" (current metafile)") : QString());
    }
    const TPanel* panel = p.PagePanel();
    l << QStringLiteral("PagePanel = %1,%2 %3x%4 border %5 %6")
             .arg(panel->Left()).arg(panel->Top()).arg(panel->Width()).arg(panel->Height()).arg(panel->BorderWidth())
             .arg(panel->IsVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    l << QStringLiteral("PagePaintBox = %1x%2").arg(p.PagePaintBox()->Width()).arg(p.PagePaintBox()->Height());
    TKsPreview& mutablePreview = const_cast<TKsPreview&>(p);
    l << QStringLiteral("Scroll = %1,%2 of %3,%4")
             .arg(mutablePreview.HorzScrollBar()->Position()).arg(mutablePreview.VertScrollBar()->Position())
             .arg(mutablePreview.HorzScrollBar()->Range()).arg(mutablePreview.VertScrollBar()->Range());
    return s;
}

std::string DescribeDifference(const PreviewState& before, const PreviewState& after)
{
    QStringList out;
    // The longer list sets the count, so a line on one side only is shown against "(none)": with
    // 30 lines before and 32 after, indices 30 and 31 have no before.
    const qsizetype n = std::max(before.lines.size(), after.lines.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString a = i < before.lines.size() ? before.lines[i] : QStringLiteral("(none)");
        const QString b = i < after.lines.size() ? after.lines[i] : QStringLiteral("(none)");
        // Both values are put in by one arg call, so a "%2" inside the first is not taken as a
        // place for the second.
        if (a != b) out << QStringLiteral("  before: %1\n  after:  %2").arg(a, b);
        // An added command shifts the lines after it and can make many of them differ, so the
        // report ends at eight pairs.
        if (out.size() >= 8) break;
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

namespace {
// Same order as the slots in EventOf: entry i names the event counted in counts_[i].
const char* const kEventNames[9] = {"AfterPrint", "BeforePrint", "OnAbortPrint", "OnClear",  "OnPageChange",
                                    "OnPageDraw", "OnPrintProgress", "OnNewPage", "OnZoom"};

TNotifyEvent* EventOf(TKsPreview& p, int i)
{
    TNotifyEvent* events[9] = {&p.AfterPrint, &p.BeforePrint, &p.OnAbortPrint, &p.OnClear,    &p.OnPageChange,
                               &p.OnPageDraw, &p.OnPrintProgress, &p.OnNewPage, &p.OnZoom};
    return events[i];
}
}  // namespace

EventCounter::EventCounter(TKsPreview& preview) : preview_(preview)
{
    // Each handler captures its index and this object, and replaces what the slot held before.
    for (int i = 0; i < 9; ++i) *EventOf(preview_, i) = [this, i](QObject*) { ++counts_[i]; };
}

EventCounter::~EventCounter()
{
    // The handlers point to this object, so they must go before it does, and the preview has to be
    // alive still. The slots end up empty; earlier handlers are not put back.
    for (int i = 0; i < 9; ++i) *EventOf(preview_, i) = nullptr;
}

int EventCounter::Total() const
{
    int n = 0;
    for (const int c : counts_) n += c;
    return n;
}

std::string EventCounter::Describe() const
{
    QStringList out;
    for (int i = 0; i < 9; ++i)
        if (counts_[i]) out << QStringLiteral("%1 %2").arg(QLatin1String(kEventNames[i])).arg(counts_[i]);
    return (out.isEmpty() ? QStringLiteral("none") : out.join(QStringLiteral(", "))).toStdString();
}

void EventCounter::Reset()
{
    for (int& c : counts_) c = 0;
}
