/*
 * Checks printed PDFs from two sides: through the poppler programs, and by unpacking the file's
 * own streams. RunProgram is the base for ReadPdfInfo and RenderPdfPage, and its error text
 * becomes theirs. PdfStreamTokens reads the file directly and needs no outside program.
 * BlackSquare draws a mark on a canvas, and DarkBounds finds the extent of dark pixels in an image
 * such as a rendered page.
 */
#include "PdfReadback.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

using namespace KsPlatform;

bool RunProgram(const QString& program, const QStringList& arguments, QString* output, QString* error,
                int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // Stays empty as long as nothing has failed; the result at the end is just whether it is still
    // empty.
    QString why;
    if (!process.waitForStarted(10000)) {
        why = QStringLiteral("%1 cannot be started: %2").arg(program, process.errorString());
    } else if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed program to end, so that its remaining output can be collected
        // below.
        process.waitForFinished(5000);
        why = QStringLiteral("%1 did not finish in %2 ms").arg(program).arg(timeoutMs);
    }
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    if (output) *output = out;
    // Looked at only when no reason is set yet. A program killed for its timeout also ends
    // abnormally, and its timeout message must not be replaced.
    if (why.isEmpty() && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
        why = QStringLiteral("%1 %2 failed (exit %3): %4")
                  .arg(program, arguments.join(u' '))
                  .arg(process.exitCode())
                  .arg(err.trimmed());
    // Written on success too, which clears a text left from an earlier call.
    if (error) *error = why;
    return why.isEmpty();
}

PdfInfo ReadPdfInfo(const QString& pdf)
{
    PdfInfo info;
    QString out;
    if (!RunProgram(QStringLiteral("pdfinfo"), {pdf}, &out, &info.Error)) return info;
    static const QRegularExpression pages(QStringLiteral(R"(^Pages:\s+(\d+))"),
                                          QRegularExpression::MultilineOption);
    // A line "Page size: 595 x 842 pts (A4)" gives 595, 842 and A4. The name in brackets is
    // optional and stays empty when absent.
    static const QRegularExpression size(
        QStringLiteral(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts(?: \(([^)]+)\))?)"),
        QRegularExpression::MultilineOption);
    const auto p = pages.match(out);
    const auto s = size.match(out);
    if (!p.hasMatch() || !s.hasMatch()) {
        info.Error = QStringLiteral("unexpected pdfinfo output:\n") + out;
        return info;
    }
    info.Pages = p.captured(1).toInt();
    info.WidthPoints = s.captured(1).toDouble();
    info.HeightPoints = s.captured(2).toDouble();
    info.PageSizeName = s.captured(3);
    // These entries are optional: without a match captured(1) is empty, and the result still
    // counts as Ok.
    for (auto [key, field] : {std::pair{QStringLiteral("Title"), &info.Title},
                              std::pair{QStringLiteral("Creator"), &info.Creator},
                              std::pair{QStringLiteral("CreationDate"), &info.CreationDate}}) {
        const QRegularExpression entry(QStringLiteral(R"(^%1:\s+(.*)$)").arg(key), QRegularExpression::MultilineOption);
        *field = entry.match(out).captured(1).trimmed();
    }
    info.Ok = true;
    return info;
}

QImage RenderPdfPage(const QString& pdf, int page, int dpi, QString* error)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // First and last page are the same, and -singlefile keeps the page number out of the name, so
    // the picture is exactly base plus .png.
    const QStringList args{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                           QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                           QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base};
    if (!RunProgram(QStringLiteral("pdftoppm"), args, nullptr, error)) return {};
    // The pixels are loaded into memory here, before dir removes the file on return.
    QImage image(base + QStringLiteral(".png"));
    if (image.isNull() && error) *error = QStringLiteral("pdftoppm wrote no readable image");
    return image;
}

std::vector<QByteArray> PdfStreamTokens(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    std::vector<QByteArray> tokens;
    for (qsizetype at = data.indexOf("stream\n"); at >= 0; at = data.indexOf("stream\n", at)) {
        // Only the streams whose object names the deflate filter before its data.
        const qsizetype object = data.lastIndexOf(" obj", at);
        // The text between the nearest object header and the stream keyword holds the stream's
        // dictionary, where the filter is named.
        const bool deflated = object >= 0 && data.mid(object, at - object).contains("/FlateDecode");
        at += 7;
        const qsizetype end = data.indexOf("endstream", at);
        // A stream without an end stops the search; tokens found so far are still returned.
        if (end < 0) break;
        if (!deflated) {
            at = end + 9;  // past "endstream", which itself ends in "stream"
            continue;
        }
        // qUncompress wants the size first: a generous one.
        QByteArray packed(4, '\0');
        // The size is a four-byte big-endian prefix, here 00 10 00 00 for 1 MiB, followed by the
        // compressed data.
        qToBigEndian<quint32>(quint32(1024 * 1024), packed.data());
        packed += data.mid(at, end - at);
        for (const QByteArray& t : qUncompress(packed).simplified().split(' '))
            if (!t.isEmpty()) tokens.push_back(t);
        at = end + 9;
    }
    return tokens;
}

QRect DarkBounds(const QImage& image, int threshold)
{
    // The bounds start inside out, so the first dark pixel sets all four. right stays -1 when none
    // is found, which gives the empty rectangle.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    // Both corners are inclusive: dark columns 10 to 19 give a width of 10.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Sets the canvas's pen and brush and does not put them back, so later drawing has to choose its
// own.
void BlackSquare(TCanvas* canvas, TRect square)
{
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Rectangle(square);
}
