// The compact command store: appending, taking back, reading and the state table.

#include "KsCommandStore.h"
#include "KsCommandStore_p.h"

#include "base/SysUtils.h"

#include <QHash>

using namespace KsPlatform;

namespace {

// Gives records without text a string that lives as long as the program, so a stored record's Text
// pointer is never null and Materialise can dereference it without a test.
const QString& EmptyText()
{
    static const QString empty;
    return empty;
}

// The three plain fields are compared before the name, so the string comparison runs only when
// they match.
bool SameFont(const TKsFont& A, const TKsFont& B)
{
    return A.Size == B.Size && A.Color == B.Color && A.Style == B.Style && A.Name == B.Name;
}

}  // namespace

// A field added to TKsDrawState must be compared here too: two states differing only in that field
// would otherwise count as equal and share one id.
bool operator==(const TKsDrawState& A, const TKsDrawState& B)
{
    return A.BrushColor == B.BrushColor && A.BrushStyle == B.BrushStyle && A.PenStyle == B.PenStyle &&
           A.PenWidth == B.PenWidth && A.PenColor == B.PenColor && SameFont(A.Font, B.Font);
}

// Mixes in the same fields that operator== compares, so equal states hash alike. Different states
// may collide, which costs only an extra comparison.
size_t TKsCommandStorePrivate::TStateHash::operator()(const TKsDrawState& S) const noexcept
{
    size_t h = qHash(S.Font.Name);
    // The multiplication carries bits upward only, so the old value's high bits are added back at
    // the low end.
    const auto mix = [&h](uint64_t v) { h = (h ^ size_t(v)) * 0x100000001B3ull + (h >> 29); };
    mix(uint32_t(S.Font.Size));
    mix(uint32_t(S.Font.Color));
    mix(uint32_t(S.Font.Style.toInt()));
    mix(uint32_t(S.BrushColor));
    // Both styles go into one step: brush style 2 with pen style 3 gives 2 * 256 + 3 = 515.
    mix(uint64_t(S.BrushStyle) << 8 | S.PenStyle);
    mix(uint32_t(S.PenWidth));
    mix(uint32_t(S.PenColor));
    return h;
}

TKsCommandStore::TKsCommandStore() : d(std::make_unique<TKsCommandStorePrivate>()) {}

TKsCommandStore::~TKsCommandStore() = default;

// Only the private pointers change places: no record is copied, and cached Listed records travel
// with the data they were built from.
void TKsCommandStore::Swap(TKsCommandStore& Other) noexcept { d.swap(Other.d); }

int32_t TKsCommandStore::PageCount() const { return int32_t(d->pages_.size()); }
size_t TKsCommandStore::StateCount() const { return d->states_.size(); }
// The id is not checked; it must come from this store's InternState, and Clear makes earlier ids
// invalid.
const TKsDrawState& TKsCommandStore::State(uint32_t Id) const { return *d->states_[Id]; }
size_t TKsCommandStore::Size() const { return d->slots_.Size(); }

void TKsCommandStore::AddPage()
{
    // A record's slot holds its page number in 24 bits.
    if (d->pages_.size() >= TKsCommandStorePrivate::TSlot::kMaxPages)
        throw EOutOfResources(QStringLiteral("Too many pages"));
    d->pages_.emplace_back();
}

// Takes back the records at the end of the store that belong to the last page, then the page
// itself. The result is false when there is no page, or when the page still has records lying
// below another page's; those already taken back stay removed.
bool TKsCommandStore::RemoveLastPage() noexcept
{
    TKsCommandStorePrivate& s = *d;
    if (s.pages_.empty()) return false;
    // Page numbers start at 1, so the page count is also the last page's number.
    const uint32_t last = uint32_t(s.pages_.size());
    while (s.slots_.Size() != 0 && s.slots_[s.slots_.Size() - 1].Page() == last) RemoveLast();
    if (s.pages_.back().Count != 0) return false;
    s.pages_.pop_back();
    return true;
}

// The result points into the page's own run list, so it must not be used after a change to the
// store.
TKsPageCommands TKsCommandStore::PageCommands(int32_t PageNo) const
{
    // The error reports a zero-based index: page 0 is reported as -1.
    if (PageNo < 1 || size_t(PageNo) > d->pages_.size()) RaiseListIndexError(int64_t(PageNo) - 1);
    const TKsCommandStorePrivate::TPage& page = d->pages_[size_t(PageNo) - 1];
    return {page.Runs.data(), page.Runs.size(), page.Count};
}

// Returns one id for equal states, trying the last id used, then the hash table, and adding the
// state only when both miss. Ids count up from 0 and index states_, so the third distinct state
// gets id 2. Taking back commands does not remove states.
uint32_t TKsCommandStore::InternState(const TKsDrawState& State)
{
    TKsCommandStorePrivate& s = *d;
    // The size test covers a store without states, where lastState_ indexes nothing.
    if (s.lastState_ < s.states_.size() && *s.states_[s.lastState_] == State) return s.lastState_;
    auto found = s.stateIds_.find(State);
    if (found == s.stateIds_.end()) {
        if (s.states_.size() >= UINT32_MAX - 1)
            throw EOutOfResources(QStringLiteral("Too many distinct pens, brushes and fonts"));
        TKsDrawState added = State;
        // One copy of each font name, however many states use it.
        auto name = s.names_.constFind(added.Font.Name);
        if (name == s.names_.constEnd()) name = s.names_.insert(added.Font.Name);
        added.Font.Name = *name;
        // Room is made before the table changes, so the push_back below cannot fail and leave a
        // state in the table whose id has no entry in states_.
        s.states_.reserve(s.states_.size() + 1);
        found = s.stateIds_.emplace(std::move(added), uint32_t(s.states_.size())).first;
        // states_ points at the table's own key, so the table must keep its keys in place as it
        // grows.
        s.states_.push_back(&found->first);
    }
    s.lastState_ = found->second;
    return s.lastState_;
}

// Compares the tools with the last state field by field, so a run of commands drawn alike needs
// neither a temporary state nor a hash. On a miss it builds the state and leaves the lookup to the
// other overload.
uint32_t TKsCommandStore::InternState(const TPen& Pen, const TBrush& Brush, const TFont& Font)
{
    const TFontData& font = Font.Data();
    if (d->lastState_ < d->states_.size()) {
        const TKsDrawState& s = *d->states_[d->lastState_];
        // Names that start at the same address and have equal length hold the same characters,
        // which spares comparing them; otherwise the text decides.
        if (s.PenColor == Pen.Color() && s.PenWidth == Pen.Width() && s.PenStyle == Pen.Style() &&
            s.BrushColor == Brush.Color() && s.BrushStyle == Brush.Style() && s.Font.Size == font.Size &&
            s.Font.Color == font.Color && s.Font.Style == font.Style &&
            (s.Font.Name.constData() == font.Name.constData() ? s.Font.Name.size() == font.Name.size()
                                                               : s.Font.Name == font.Name))
            return d->lastState_;
    }
    TKsDrawState state;
    state.Font.Name = font.Name;
    state.Font.Size = font.Size;
    state.Font.Color = font.Color;
    state.Font.Style = font.Style;
    state.BrushColor = Brush.Color();
    state.BrushStyle = Brush.Style();
    state.PenStyle = Pen.Style();
    state.PenWidth = Pen.Width();
    state.PenColor = Pen.Color();
    return InternState(state);
}

// Works in two phases: checks and reservations that may throw, then changes that cannot. A failed
// call therefore leaves the recorded commands as they were. C.State must already be an id of this
// store.
void TKsCommandStore::Append(TKsNewCommand&& C)
{
    TKsCommandStorePrivate& s = *d;
    using P = TKsCommandStorePrivate;
    if (C.Page < 1 || size_t(C.Page) > s.pages_.size()) RaiseListIndexError(int64_t(C.Page) - 1);
    if (C.State >= s.states_.size()) RaiseListIndexError(int64_t(C.State));
    const size_t index = s.slots_.Size();
    // Page runs number records in 32 bits.
    if (index >= UINT32_MAX) throw EOutOfResources(QStringLiteral("Too many recorded commands"));

    // Everything that can fail comes first: room in the pools and the page's run list.
    s.slots_.Reserve();
    // A slot holds the index in its kind's pool in 30 bits.
    const auto reserve = [](auto& pool) {
        // The pool's size is the index the new entry will get, so a size equal to kMaxPayload
        // still fits.
        if (pool.Size() > P::TSlot::kMaxPayload) throw EOutOfResources(QStringLiteral("Too many recorded commands"));
        pool.Reserve();
    };
    switch (C.Kind) {
    case kKsRectangle:
    case kKsEllipse:
    case kKsLine:
        reserve(s.boxes_);
        break;
    case kKsText:
        reserve(s.texts_);
        break;
    case kKsTextBox:
        reserve(s.textBoxes_);
        break;
    case kKsTable:
        reserve(s.tables_);
        break;
    case kKsArc:
    case kKsPie:
    case kKsChord:
        reserve(s.arcs_);
        break;
    case kKsPicture:
        reserve(s.pictures_);
        break;
    }
    P::TPage& page = s.pages_[size_t(C.Page) - 1];
    // A run is a stretch of consecutive records on one page. If page 1 holds run {0, 3} and record
    // 3 went to page 2, record 4 on page 1 finds 0 + 3 != 4 and starts run {4, 0}; the count
    // becomes 1 below. The sum is taken in size_t so that it cannot wrap at 32 bits.
    if (page.Runs.empty() || size_t(page.Runs.back().First) + page.Runs.back().Count != index)
        page.Runs.push_back({uint32_t(index), 0});

    // From here on nothing fails.
    s.DropListed();
    ++page.Runs.back().Count;
    ++page.Count;
    const P::TBox box{C.X1, C.Y1, C.X2, C.Y2};
    uint32_t payload = 0;
    // The payload is the pool's size before the push. Rectangles, ellipses and lines share boxes_,
    // so an ellipse after two rectangles gets payload 2, and the slot's kind tells them apart.
    switch (C.Kind) {
    case kKsRectangle:
    case kKsEllipse:
    case kKsLine:
        payload = uint32_t(s.boxes_.Size());
        s.boxes_.PushReserved(P::TBox(box));
        break;
    case kKsText:
        payload = uint32_t(s.texts_.Size());
        // Plain text keeps only its starting point; X2 and Y2 are not stored.
        s.texts_.PushReserved({C.X1, C.Y1, std::move(C.Text)});
        break;
    case kKsTextBox:
        payload = uint32_t(s.textBoxes_.Size());
        s.textBoxes_.PushReserved({box, std::move(C.Text)});
        break;
    case kKsTable:
        payload = uint32_t(s.tables_.Size());
        s.tables_.PushReserved({box, C.Rows, C.Cols});
        break;
    case kKsArc:
    case kKsPie:
    case kKsChord:
        payload = uint32_t(s.arcs_.Size());
        s.arcs_.PushReserved({box, C.X3, C.Y3, C.X4, C.Y4});
        break;
    case kKsPicture:
        payload = uint32_t(s.pictures_.Size());
        s.pictures_.PushReserved({box, std::move(C.Picture)});
        break;
    }
    // A kind outside the known ones keeps its kind, page and state, and no fields.
    const TAlignment alignment = C.Kind == kKsTextBox ? C.Alignment : taLeftJustify;
    s.slots_.PushReserved({payload, uint32_t(C.Page), C.State, C.Kind, alignment});
}

// Undoes the last Append. The store must hold a record, as this is not checked. Pools grow and
// shrink in step with the slots, so the last entry of the kind's pool is the one to drop.
void TKsCommandStore::RemoveLast() noexcept
{
    TKsCommandStorePrivate& s = *d;
    s.DropListed();
    // A copy, because the page number is still needed after the slot is popped.
    const TKsCommandStorePrivate::TSlot slot = s.slots_[s.slots_.Size() - 1];
    switch (slot.Kind()) {
    case kKsRectangle:
    case kKsEllipse:
    case kKsLine:
        s.boxes_.PopBack();
        break;
    case kKsText:
        s.texts_.PopBack();
        break;
    case kKsTextBox:
        s.textBoxes_.PopBack();
        break;
    case kKsTable:
        s.tables_.PopBack();
        break;
    case kKsArc:
    case kKsPie:
    case kKsChord:
        s.arcs_.PopBack();
        break;
    case kKsPicture:
        s.pictures_.PopBack();
        break;
    }
    s.slots_.PopBack();
    TKsCommandStorePrivate::TPage& page = s.pages_[slot.Page() - 1];
    --page.Count;
    // An emptied run is removed, so the page's last run always ends at its latest record.
    if (--page.Runs.back().Count == 0) page.Runs.pop_back();
}

void TKsCommandStore::Clear() noexcept { d->Clear(); }

void TKsCommandStorePrivate::Clear() noexcept
{
    // Every container back to its empty state, which allocates nothing.
    *this = TKsCommandStorePrivate();
}

TKsStoredRecord TKsCommandStore::Read(size_t Index) const { return d->Read(Index); }

// Joins the slot, its pool entry and its state into one light record. State, Text and Picture
// point into the store and must not outlive the stored command. Fields the kind lacks keep their
// defaults. The index is not checked.
TKsStoredRecord TKsCommandStorePrivate::Read(size_t Index) const
{
    const TSlot& slot = slots_[Index];
    TKsStoredRecord r;
    r.Kind = slot.Kind();
    r.Alignment = slot.Alignment();
    r.Page = int32_t(slot.Page());
    r.State = states_[slot.State()];
    r.Text = &EmptyText();
    const auto setBox = [&r](const TBox& b) {
        r.X1 = b.X1;
        r.Y1 = b.Y1;
        r.X2 = b.X2;
        r.Y2 = b.Y2;
    };
    switch (slot.Kind()) {
    case kKsRectangle:
    case kKsEllipse:
    case kKsLine:
        setBox(boxes_[slot.Payload()]);
        break;
    case kKsText: {
        const TText& t = texts_[slot.Payload()];
        r.X1 = t.X;
        r.Y1 = t.Y;
        r.Text = &t.Text;
        break;
    }
    case kKsTextBox: {
        const TTextBox& t = textBoxes_[slot.Payload()];
        setBox(t.Box);
        r.Text = &t.Text;
        break;
    }
    case kKsTable: {
        const TTable& t = tables_[slot.Payload()];
        setBox(t.Box);
        r.Rows = t.Rows;
        r.Cols = t.Cols;
        break;
    }
    case kKsArc:
    case kKsPie:
    case kKsChord: {
        const TArc& a = arcs_[slot.Payload()];
        setBox(a.Box);
        r.X3 = a.X3;
        r.Y3 = a.Y3;
        r.X4 = a.X4;
        r.Y4 = a.Y4;
        break;
    }
    case kKsPicture: {
        const TPictureBox& p = pictures_[slot.Payload()];
        setBox(p.Box);
        r.Picture = p.Picture.get();
        break;
    }
    }
    return r;
}

TKsMetaFileRec TKsCommandStore::Record(size_t Index) const
{
    return TKsCommandStorePrivate::Materialise(d->Read(Index));
}

// Builds a record that owns its contents and stays valid after the store changes.
TKsMetaFileRec TKsCommandStorePrivate::Materialise(const TKsStoredRecord& r)
{
    TKsMetaFileRec rec;
    rec.Alignment = r.Alignment;
    rec.X1 = r.X1;
    rec.Y1 = r.Y1;
    rec.X2 = r.X2;
    rec.Y2 = r.Y2;
    rec.X3 = r.X3;
    rec.Y3 = r.Y3;
    rec.X4 = r.X4;
    rec.Y4 = r.Y4;
    rec.Rows = r.Rows;
    rec.Cols = r.Cols;
    rec.Text = *r.Text;
    rec.Kind = r.Kind;
    rec.Font = r.State->Font;
    rec.BrushColor = r.State->BrushColor;
    rec.BrushStyle = r.State->BrushStyle;
    rec.PenStyle = r.State->PenStyle;
    rec.PenWidth = r.State->PenWidth;
    rec.PenColor = r.State->PenColor;
    rec.Page = r.Page;
    if (r.Picture) {
        // A copy of its own that shares the stored picture's pixels.
        rec.Picture = std::make_unique<TPicture>();
        rec.Picture->Assign(r.Picture);
    }
    return rec;
}

// Checks the index now but builds no record.
TKsCommandRef TKsCommandStore::Ref(size_t Index) const
{
    if (Index >= d->slots_.Size()) RaiseListIndexError(int64_t(Index));
    return {*this, Index};
}

// Builds the full record at the first request and keeps it for later ones. The reference holds
// until the next Append, RemoveLast or Clear. Although const, this fills a cache, so simultaneous
// calls need a lock outside.
const TKsMetaFileRec& TKsCommandStore::Listed(size_t Index) const
{
    const TKsCommandStorePrivate& s = *d;
    if (Index >= s.slots_.Size()) RaiseListIndexError(int64_t(Index));
    const size_t chunkNo = Index / TKsCommandStorePrivate::kListedChunk;
    // A walk through the list reads a chunk's records one after another.
    if (!s.lastListed_ || s.lastListedNo_ != chunkNo) {
        s.lastListed_ = &s.listed_[chunkNo];
        s.lastListedNo_ = chunkNo;
    }
    std::optional<TKsMetaFileRec>& rec = (*s.lastListed_)[Index % TKsCommandStorePrivate::kListedChunk];
    if (!rec) rec.emplace(TKsCommandStorePrivate::Materialise(s.Read(Index)));
    return *rec;
}

// Null for a command without a picture; the store remains the owner.
const TPicture* TKsCommandStore::StoredPicture(size_t Index) const
{
    if (Index >= d->slots_.Size()) RaiseListIndexError(int64_t(Index));
    return d->Read(Index).Picture;
}

void TKsCommandStorePrivate::DropListed() noexcept
{
    // The shortcut is reset along with the chunks, or Listed would follow a pointer to a destroyed
    // one.
    lastListed_ = nullptr;
    if (!listed_.empty()) listed_.clear();
}

TKsCommandRef TKsCommandList::operator[](size_t Index) const { return store_->Ref(Index); }
