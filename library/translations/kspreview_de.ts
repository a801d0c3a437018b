<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TKsPreview</name>
    <message>
        <source>There is no page %1 to make an image of: the document has pages 1 .. %2</source>
        <translation>Es gibt keine Seite %1, von der ein Bild entstehen kann: das Dokument hat die Seiten 1 .. %2</translation>
    </message>
    <message>
        <source>The print range %1 to %2 is not a range of pages: the first page is 1 or later and the last is not before it</source>
        <translation>Der Druckbereich %1 bis %2 ist kein Seitenbereich: die erste Seite ist 1 oder später, und die letzte liegt nicht vor ihr</translation>
    </message>
    <message>
        <source>The print range %1 to %2 starts after the last page: the document has %3 pages</source>
        <translation>Der Druckbereich %1 bis %2 beginnt nach der letzten Seite: das Dokument hat %3 Seiten</translation>
    </message>
    <message>
        <source>millimetres</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>printer pixels</source>
        <translation>Druckerpixel</translation>
    </message>
    <message>
        <source>The coordinate %1 %2 does not fit the printer&apos;s pixels (32-bit)</source>
        <translation>Die Koordinate %1 %2 passt nicht in die Pixel des Druckers (32 Bit)</translation>
    </message>
</context>
<context>
    <name>TKsPreviewDialog</name>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Shows the first page</source>
        <translation>Zeigt die erste Seite</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <source>Shows the page before this one</source>
        <translation>Zeigt die Seite vor dieser</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Shows the page after this one</source>
        <translation>Zeigt die Seite nach dieser</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>Shows the last page</source>
        <translation>Zeigt die letzte Seite</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Makes the page smaller</source>
        <translation>Zeigt die Seite kleiner</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Makes the page larger</source>
        <translation>Zeigt die Seite größer</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message>
        <source>Fits the page&apos;s width to the window</source>
        <translation>Passt die Breite der Seite in das Fenster ein</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Fits the whole page into the window</source>
        <translation>Passt die ganze Seite in das Fenster ein</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Turns the page upright</source>
        <translation>Stellt die Seite hochkant</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Turns the page on its side</source>
        <translation>Legt die Seite quer</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Drucken…</translation>
    </message>
    <message>
        <source>Chooses the printer, the pages and the copies, and prints</source>
        <translation>Wählt Drucker, Seiten und Exemplare und druckt</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <translation>PDF exportieren…</translation>
    </message>
    <message>
        <source>Writes the document to a PDF file</source>
        <translation>Schreibt das Dokument in eine PDF-Datei</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Page: type a number and press Enter</source>
        <translation>Seite: Nummer eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>The page shown and the page count; type a page number and press Enter</source>
        <translation>Die gezeigte Seite und die Seitenzahl; Seitennummer eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Zoom: choose or type a percentage and press Enter</source>
        <translation>Zoom: Prozentwert wählen oder eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>The zoom in percent; choose one or type one and press Enter</source>
        <translation>Der Zoom in Prozent; einen wählen oder eingeben und Eingabe drücken</translation>
    </message>
    <message>
        <source>Preview tools</source>
        <translation>Vorschau-Werkzeuge</translation>
    </message>
    <message>
        <source>Page preview</source>
        <translation>Seitenvorschau</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Page thumbnails</source>
        <translation>Seitenminiaturen</translation>
    </message>
    <message>
        <source>Shows or hides the small pictures of the pages beside the page</source>
        <translation>Zeigt oder verbirgt die kleinen Bilder der Seiten neben der Seite</translation>
    </message>
    <message>
        <source>Thumbnail strip</source>
        <translation>Miniaturleiste</translation>
    </message>
    <message>
        <source>A small picture of each page; click one to show that page</source>
        <translation>Ein kleines Bild jeder Seite; ein Klick zeigt diese Seite</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Finds a text in the document</source>
        <translation>Sucht einen Text im Dokument</translation>
    </message>
    <message>
        <source>Single page</source>
        <translation>Einzelseite</translation>
    </message>
    <message>
        <source>Shows one page at a time</source>
        <translation>Zeigt eine Seite nach der anderen</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>Fortlaufend</translation>
    </message>
    <message>
        <source>Shows every page, one under the other</source>
        <translation>Zeigt alle Seiten untereinander</translation>
    </message>
    <message>
        <source>Facing pages</source>
        <translation>Doppelseiten</translation>
    </message>
    <message>
        <source>Shows the pages in pairs, as in a book</source>
        <translation>Zeigt die Seiten paarweise wie in einem Buch</translation>
    </message>
</context>
</TS>
