#pragma once
// TKsFindBar: a find bar over a TKsPreview: a field for the text, previous and next,
// match case and whole words, the position among the hits ("3 of 12") and a close
// button. Typing searches the whole document and goes to the first hit from the
// current page on; next and previous go round the hits, to another page when the hit
// is there, scrolling it into view; the hits of the current page are outlined on the
// preview. It is hidden until opened.
//
// Keys: Ctrl+F opens it (and selects the text), F3 / Shift+F3 go to the next /
// previous hit, Enter / Shift+Enter in the field too, and Esc closes it (with the
// focus in the bar). Ctrl+F, F3 and Shift+F3 work anywhere in the preview's window,
// also while the bar is closed. While a job of the preview prints, the bar does nothing.
//
// Threads: a widget, used on the GUI thread only, as the preview it searches.

#include "KsPreviewExport.h"
#include "KsPreview.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class TKsFindBarPrivate;

class KS_PREVIEW_EXPORT TKsFindBar : public QWidget {
    Q_OBJECT
public:
    // Preview: the preview searched (not owned; the bar does nothing once it is gone).
    TKsFindBar(TKsPreview* Preview, QWidget* Parent);
    ~TKsFindBar() override;

    TKsPreview* Preview() const;
    // The text looked for; setting it searches at once, as typing does.
    QString Text() const;
    void SetText(const QString& Value);
    bool MatchCase() const;
    void SetMatchCase(bool Value);
    bool WholeWords() const;
    void SetWholeWords(bool Value);
    // The hits of the last search, and the one gone to (an index, -1 for none).
    const std::vector<TKsPreview::TFindHit>& Hits() const;
    int32_t CurrentHit() const;
    // What the bar shows of them: "n of m", "No matches", or nothing without a text.
    QString Status() const;
    // The bar's actions, for a host's menus: Ctrl+F, F3, Shift+F3.
    QAction* OpenAction() const;
    QAction* NextAction() const;
    QAction* PreviousAction() const;

public slots:
    // Each reports what it raises through Application->HandleException.
    void openBar() noexcept;   // shows the bar, focuses the field and selects its text
    void closeBar() noexcept;  // hides it and takes the outlines off the preview
    void findNext() noexcept;
    void findPrevious() noexcept;

private:
    friend class TKsFindBarPrivate;
    std::unique_ptr<TKsFindBarPrivate> d;
};
