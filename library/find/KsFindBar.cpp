// The find bar: its controls and keys, the search and the walk round its hits.

#include "KsFindBar.h"
#include "KsFindBar_p.h"

#include "base/GuiThread.h"
#include "controls/Controls.h"
#include "controls/Forms.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

using namespace KsPlatform;

namespace {

// Runs the body of a slot or handler here. Qt's event dispatch calls these, so an exception goes
// to the application's handler instead of unwinding through Qt; with noexcept, one that still got
// out would end the program.
void Reported(const std::function<void()>& run) noexcept
{
    CallReported(run, [](const std::exception& error) { Application->HandleException(error); });
}

// Enter and Shift+Enter in the field step round the hits.
class TReturnFilter : public QObject {
public:
    // The bar is also the QObject parent, so the filter is freed with the bar it points to.
    TReturnFilter(TKsFindBar* bar) : QObject(bar), bar_(bar) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (key->modifiers() & Qt::ShiftModifier)
                    bar_->findPrevious();
                else
                    bar_->findNext();
                // Consumes the key, so neither the field nor a surrounding dialog's default button
                // acts on Enter as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TKsFindBar* bar_;
};

}  // namespace

TKsFindBarPrivate::TKsFindBarPrivate(TKsFindBar* Q, TKsPreview* Preview) : q(Q), preview(Preview) {}

// Reads the preview without a check, so callers must have passed Usable() first. A field added to
// TStamp has to be filled here too: left at its default in both stamps, its changes would never
// trigger a new search.
TKsFindBarPrivate::TStamp TKsFindBarPrivate::StampNow() const
{
    TStamp stamp;
    stamp.Commands = preview->Commands().size();
    stamp.Pages = preview->PageCount();
    stamp.Header = preview->Header()->Text();
    stamp.Footer = preview->Footer()->Text();
    stamp.HeaderShown = preview->Header()->Visible();
    stamp.FooterShown = preview->Footer()->Visible();
    stamp.Orientation = int32_t(preview->Orientation());
    return stamp;
}

// The pointer is tested first because it turns null when the preview is destroyed, and only a live
// preview can be asked about its job.
bool TKsFindBarPrivate::Usable() const { return preview && !preview->PrintingJob(); }

bool TKsFindBarPrivate::Search()
{
    // The old result is dropped before anything else, so an empty text ends with no hits, no
    // current hit and an empty status.
    hits.clear();
    current = -1;
    searched = false;
    const QString text = field->text();
    if (!text.isEmpty()) {
        TKsPreview::TFindOptions options;
        options.MatchCase = matchCase->isChecked();
        options.WholeWords = wholeWords->isChecked();
        hits = preview->Find(text, options);
        found = StampNow();
        // Set only after Find has returned: if it throws, the flag stays false and the next Step
        // searches again.
        searched = true;
    }
    // The first hit from the current page on, else the first of all.
    const int32_t page = preview->CurrentPage();
    // With hits on pages 1, 1, 3 and 5 and page 2 showing, this picks index 2; with page 6 showing
    // it finds none, and the line below falls back to index 0.
    for (size_t i = 0; i < hits.size() && current < 0; ++i)
        if (hits[i].Page >= page) current = int32_t(i);
    if (current < 0 && !hits.empty()) current = 0;
    if (current < 0)
        preview->SetFindHighlights({}, -1);
    else if (!GoTo(current))
        return false;
    ShowStatus();
    return true;
}

void TKsFindBarPrivate::Step(int Direction)
{
    // F3 also works while the bar is closed, so without a text to look for the step opens the bar
    // for typing one.
    if (field->text().isEmpty()) {
        q->openBar();
        return;
    }
    if (!searched || !(found == StampNow())) {
        const bool had = current >= 0;
        // Copied by value because Search() clears the vector. The step goes on only if the new
        // search lands on an equal hit; otherwise it ends at the hit Search() chose.
        const TKsPreview::TFindHit was = had ? hits[size_t(current)] : TKsPreview::TFindHit{};
        if (!Search()) return;
        // Searched again: on from the hit last gone to, when it is still there.
        if (!(had && current >= 0 && hits[size_t(current)] == was)) return;
    }
    if (hits.empty()) return;
    const int32_t count = int32_t(hits.size());
    // Adding count keeps the dividend from going negative, as % keeps its sign in C++. With 12
    // hits, next from 11 gives (11 + 1 + 12) % 12 = 0, and previous from 0 gives (0 - 1 + 12) % 12
    // = 11.
    if (GoTo(current < 0 ? 0 : (current + Direction + count) % count)) ShowStatus();
}

bool TKsFindBarPrivate::GoTo(int32_t Index)
{
    // Index must be a valid position in hits; it is not checked here.
    current = Index;
    // A copy, since handlers run by the page change may start another search or delete the bar,
    // and a reference into hits would then dangle.
    const TKsPreview::TFindHit hit = hits[size_t(Index)];
    preview->SetFindHighlights(hits, Index);
    // The page change runs the host's handlers, which may take the preview away.
    QPointer<TKsFindBar> alive(q);
    preview->ShowFindHit(hit);
    // On false this object is gone along with the bar, so callers must return without touching any
    // member, the status label included.
    return bool(alive);
}

void TKsFindBarPrivate::ShowStatus()
{
    status->setText(q->Status());
}

TKsFindBar::TKsFindBar(TKsPreview* Preview, QWidget* Parent)
    : QWidget(Parent), d(std::make_unique<TKsFindBarPrivate>(this, Preview))
{
    AssertGuiThread("TKsFindBar::TKsFindBar");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    // The controls are children of the bar, which deletes them; the private object only keeps
    // plain pointers to them.
    d->field = new QLineEdit(this);
    d->field->setObjectName(QStringLiteral("findText"));
    d->field->setPlaceholderText(QStringLiteral("Find"));
    d->field->setClearButtonEnabled(true);
    d->field->installEventFilter(new TReturnFilter(this));
    d->previous = new QToolButton(this);
    d->previous->setObjectName(QStringLiteral("findPrevious"));
    d->previous->setText(QStringLiteral("Previous"));
    d->previous->setArrowType(Qt::UpArrow);
    d->previous->setToolTip(QStringLiteral("Previous match (Shift+F3)"));
    d->next = new QToolButton(this);
    d->next->setObjectName(QStringLiteral("findNext"));
    d->next->setText(QStringLiteral("Next"));
    d->next->setArrowType(Qt::DownArrow);
    d->next->setToolTip(QStringLiteral("Next match (F3)"));
    d->matchCase = new QCheckBox(QStringLiteral("Match case"), this);
    d->matchCase->setObjectName(QStringLiteral("findMatchCase"));
    d->wholeWords = new QCheckBox(QStringLiteral("Whole words"), this);
    d->wholeWords->setObjectName(QStringLiteral("findWholeWords"));
    d->status = new QLabel(this);
    d->status->setObjectName(QStringLiteral("findStatus"));
    // Room for a long count, so that the bar does not shift as the count changes.
    d->status->setText(QStringLiteral("00000 of 00000"));
    d->status->setMinimumWidth(d->status->sizeHint().width());
    d->status->clear();
    d->close = new QToolButton(this);
    d->close->setObjectName(QStringLiteral("findClose"));
    d->close->setText(QStringLiteral("Close"));
    d->close->setToolTip(QStringLiteral("Close the find bar (Esc)"));
    layout->addWidget(d->field, 1);
    layout->addWidget(d->previous);
    layout->addWidget(d->next);
    layout->addWidget(d->matchCase);
    layout->addWidget(d->wholeWords);
    layout->addWidget(d->status);
    layout->addWidget(d->close);

    // Each action is a child of the bar, and a destroyed QAction removes itself from its widgets,
    // so the preview keeps no dangling shortcuts. A shortcut works only once its action is added
    // to a widget, as done below.
    const auto action = [this](const QString& name, const QKeySequence& key, Qt::ShortcutContext context) {
        auto* a = new QAction(name, this);
        a->setShortcut(key);
        a->setShortcutContext(context);
        return a;
    };
    d->openAction = action(QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F), Qt::WindowShortcut);
    d->nextAction = action(QStringLiteral("Find next"), QKeySequence(Qt::Key_F3), Qt::WindowShortcut);
    d->previousAction = action(QStringLiteral("Find previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3), Qt::WindowShortcut);
    d->closeAction = action(QStringLiteral("Close find"), QKeySequence(Qt::Key_Escape), Qt::WidgetWithChildrenShortcut);
    // The window-wide keys live on the preview, which is shown while the bar is not;
    // Esc only on the bar, so that elsewhere it keeps its meaning for the window.
    if (Preview) Preview->addActions({d->openAction, d->nextAction, d->previousAction});
    addAction(d->closeAction);
    connect(d->openAction, &QAction::triggered, this, &TKsFindBar::openBar);
    connect(d->nextAction, &QAction::triggered, this, &TKsFindBar::findNext);
    connect(d->previousAction, &QAction::triggered, this, &TKsFindBar::findPrevious);
    connect(d->closeAction, &QAction::triggered, this, &TKsFindBar::closeBar);
    connect(d->next, &QToolButton::clicked, this, &TKsFindBar::findNext);
    connect(d->previous, &QToolButton::clicked, this, &TKsFindBar::findPrevious);
    connect(d->close, &QToolButton::clicked, this, &TKsFindBar::closeBar);
    const auto research = [this] {
        Reported([this] {
            if (d->Usable()) d->Search();
        });
    };
    // textEdited comes from the user's typing and not from setText(), so SetText() runs the search
    // itself and it happens once.
    connect(d->field, &QLineEdit::textEdited, this, research);
    connect(d->matchCase, &QCheckBox::toggled, this, research);
    connect(d->wholeWords, &QCheckBox::toggled, this, research);
    // Hidden explicitly, so that showing the parent does not show the bar with it.
    hide();
}

// Defined here, where TKsFindBarPrivate is a complete type, as unique_ptr needs to delete it.
TKsFindBar::~TKsFindBar() = default;

TKsPreview* TKsFindBar::Preview() const { return d->preview; }
QString TKsFindBar::Text() const { return d->field->text(); }

// Not wrapped in Reported, so what the search raises reaches the caller.
void TKsFindBar::SetText(const QString& Value)
{
    d->field->setText(Value);
    if (d->Usable()) d->Search();
}

bool TKsFindBar::MatchCase() const { return d->matchCase->isChecked(); }
// No search call is needed: setChecked() emits toggled when the value changes, and the connected
// handler searches. Setting the same value again does nothing.
void TKsFindBar::SetMatchCase(bool Value) { d->matchCase->setChecked(Value); }
bool TKsFindBar::WholeWords() const { return d->wholeWords->isChecked(); }
void TKsFindBar::SetWholeWords(bool Value) { d->wholeWords->setChecked(Value); }
const std::vector<TKsPreview::TFindHit>& TKsFindBar::Hits() const { return d->hits; }
int32_t TKsFindBar::CurrentHit() const { return d->current; }

QString TKsFindBar::Status() const
{
    if (!d->searched) return {};
    if (d->hits.empty()) return QStringLiteral("No matches");
    // current counts from 0, so index 2 among 12 hits reads "3 of 12".
    return QStringLiteral("%1 of %2").arg(d->current + 1).arg(d->hits.size());
}

QAction* TKsFindBar::OpenAction() const { return d->openAction; }
QAction* TKsFindBar::NextAction() const { return d->nextAction; }
QAction* TKsFindBar::PreviousAction() const { return d->previousAction; }

void TKsFindBar::openBar() noexcept
{
    Reported([this] {
        if (!d->Usable()) return;
        show();
        d->field->setFocus(Qt::ShortcutFocusReason);
        d->field->selectAll();
    });
}

// The hits and the current index are kept, so F3 with the bar closed goes on from the same place,
// and GoTo marks the hits on the preview again.
void TKsFindBar::closeBar() noexcept
{
    Reported([this] {
        if (!d->Usable()) return;
        hide();
        d->preview->SetFindHighlights({}, -1);
        d->preview->setFocus(Qt::OtherFocusReason);
    });
}

void TKsFindBar::findNext() noexcept
{
    Reported([this] {
        if (d->Usable()) d->Step(1);
    });
}

void TKsFindBar::findPrevious() noexcept
{
    Reported([this] {
        if (d->Usable()) d->Step(-1);
    });
}
