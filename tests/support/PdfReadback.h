#pragma once
// Reading printed PDFs back with poppler-utils (pdfinfo, pdftoppm), run as programs
// with argument lists, never through a shell.

#include "graphics/Canvas.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// Runs a program to completion. False (with a reason in error) when it cannot start,
// times out or exits with a non-zero status.
bool RunProgram(const QString& program, const QStringList& arguments, QString* output = nullptr,
                QString* error = nullptr, int timeoutMs = 60000);

struct PdfInfo {
    bool Ok = false;
    QString Error;
    int Pages = 0;
    double WidthPoints = 0;   // first page (pdfinfo's "Page size")
    double HeightPoints = 0;
    QString PageSizeName;     // e.g. "A4", when pdfinfo names it
    QString Title;            // the document information's entries, as pdfinfo shows them
    QString Creator;
    QString CreationDate;
};

PdfInfo ReadPdfInfo(const QString& pdf);

// One page (1-based) rendered at dpi pixels per inch; a null image on failure.
QImage RenderPdfPage(const QString& pdf, int page, int dpi, QString* error = nullptr);

// The tokens of every compressed stream of a PDF (its pages' drawing operators among
// them), in file order; empty when the file cannot be read.
std::vector<QByteArray> PdfStreamTokens(const QString& pdf);

// The bounding box of the pixels darker than threshold (grey level 0..255);
// an empty rectangle when there are none.
QRect DarkBounds(const QImage& image, int threshold = 128);

// The mark the printing tests look for: a solid black square.
void BlackSquare(KsPlatform::TCanvas* canvas, KsPlatform::TRect square);
