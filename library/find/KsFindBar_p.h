#pragma once
// TKsFindBarPrivate: the find bar's controls, its hits and what they were found in.
// Not installed.

#include "KsFindBar.h"

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class TKsFindBarPrivate {
public:
    TKsFindBarPrivate(TKsFindBar* Q, TKsPreview* Preview);

    TKsFindBar* const q;
    QPointer<TKsPreview> preview;
    QLineEdit* field = nullptr;
    QCheckBox* matchCase = nullptr;
    QCheckBox* wholeWords = nullptr;
    QLabel* status = nullptr;
    QToolButton* previous = nullptr;
    QToolButton* next = nullptr;
    QToolButton* close = nullptr;
    QAction* openAction = nullptr;
    QAction* nextAction = nullptr;
    QAction* previousAction = nullptr;
    QAction* closeAction = nullptr;

    std::vector<TKsPreview::TFindHit> hits;
    int32_t current = -1;
    // What the hits were found in: a search is run again when the document, the
    // bands or the sheet changed since.
    struct TStamp {
        size_t Commands = 0;
        int32_t Pages = 0;
        QString Header;
        QString Footer;
        bool HeaderShown = false;
        bool FooterShown = false;
        int32_t Orientation = 0;
        friend bool operator==(const TStamp&, const TStamp&) = default;
    };
    TStamp found;
    bool searched = false;

    TStamp StampNow() const;
    bool Usable() const;  // a preview, and no job of it printing
    // Searches anew and goes to the first hit from the current page on; false as GoTo.
    bool Search();
    // Steps by Direction (1 or -1) round the hits, searching again first when the
    // document changed, and goes there.
    void Step(int Direction);
    // False when the bar went away meanwhile (a handler of the page change).
    bool GoTo(int32_t Index);
    void ShowStatus();
};
