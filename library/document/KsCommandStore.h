#pragma once
// TKsCommandStore: the recorded drawing commands of a preview, held compactly.
// Unsynchronised: read and changed on the GUI thread, as the preview that owns it.
//
// A record is a 16-byte slot (kind, alignment, page, drawing state) plus the fields its
// kind uses in a pool of that kind: four coordinates for a box, two and the text for a
// text, eight for an arc, and so on. Slots and pools grow in fixed chunks, so appending
// never moves what is stored and costs no allocation per record beyond the text's own
// (a QString, shared with the caller's). The pen, brush and font of each record are an
// index into a table of the distinct drawing states met so far; states with the same
// font name share one copy of it. Pictures are held as the copies the caller made
// (copy-on-write, so they share the caller's pixels).
//
// Each page lists its records as runs of consecutive record numbers: a page drawn in
// one go is one run, whatever its length.
//
// Readers see a record either in place (TKsStoredRecord, what the renderer draws from)
// or materialised as the public TKsMetaFileRec: a copy of the caller's own (Record), or
// the copy the list view hands out by reference (Listed), kept until the records change.

#include "KsPreviewExport.h"
#include "KsTypes.h"

#include "graphics/Graphics.h"
#include "graphics/Picture.h"

#include <QSet>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The pen, brush and font a record is drawn with.
struct TKsDrawState {
    TKsFont Font;
    KsPlatform::TColor BrushColor = 0;
    KsPlatform::TBrushStyle BrushStyle = KsPlatform::bsSolid;
    KsPlatform::TPenStyle PenStyle = KsPlatform::psSolid;
    int32_t PenWidth = 0;
    KsPlatform::TColor PenColor = 0;
};
KS_PREVIEW_EXPORT bool operator==(const TKsDrawState& A, const TKsDrawState& B);

// A command to append: the fields of its kind are read, the others ignored.
struct TKsNewCommand {
    TKsRecordKind Kind = kKsRectangle;
    KsPlatform::TAlignment Alignment = KsPlatform::taLeftJustify;
    int32_t Page = 0;
    uint32_t State = 0;  // from InternState
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
    int32_t Rows = 0, Cols = 0;
    QString Text;
    std::unique_ptr<KsPlatform::TPicture> Picture;
};

// A stored record read in place; valid until the store next changes. Fields the kind
// does not use read zero, Text an empty string and Picture null.
struct TKsStoredRecord {
    TKsRecordKind Kind = kKsRectangle;
    KsPlatform::TAlignment Alignment = KsPlatform::taLeftJustify;
    int32_t Page = 0;
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
    int32_t Rows = 0, Cols = 0;
    const TKsDrawState* State = nullptr;
    const QString* Text = nullptr;
    const KsPlatform::TPicture* Picture = nullptr;
};

// Elements of a fixed size in chunks that never move; no per-element allocation.
template <typename T, size_t ChunkSize>
class TKsChunkedArray {
public:
    size_t Size() const { return size_; }
    T& operator[](size_t I) { return chunks_[I / ChunkSize][I % ChunkSize]; }
    const T& operator[](size_t I) const { return chunks_[I / ChunkSize][I % ChunkSize]; }
    // Makes room for one more element; the only step of an append that can fail.
    void Reserve()
    {
        if (size_ < chunks_.size() * ChunkSize) return;
        std::unique_ptr<T[]> chunk(new T[ChunkSize]);
        chunks_.push_back(std::move(chunk));
    }
    void PushReserved(T&& Value) noexcept
    {
        (*this)[size_] = std::move(Value);
        ++size_;
    }
    // The last element goes back to a default value, freeing what it held; an emptied
    // chunk beyond one spare is freed.
    void PopBack() noexcept
    {
        --size_;
        (*this)[size_] = T();
        if (chunks_.size() * ChunkSize >= size_ + 2 * ChunkSize) chunks_.pop_back();
    }
    void Clear() noexcept
    {
        chunks_ = {};
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

// One page's records in recording order, as record numbers; iterated, sized, compared.
class KS_PREVIEW_EXPORT TKsPageCommands {
public:
    struct TRun {
        uint32_t First;
        uint32_t Count;
    };
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = size_t;
        using difference_type = ptrdiff_t;
        using pointer = void;
        using reference = size_t;
        const_iterator() = default;
        const_iterator(const TRun* Run, uint32_t Offset) : run_(Run), offset_(Offset) {}
        size_t operator*() const { return size_t(run_->First) + offset_; }
        const_iterator& operator++()
        {
            if (++offset_ == run_->Count) {
                ++run_;
                offset_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const TRun* run_ = nullptr;
        uint32_t offset_ = 0;
    };

    TKsPageCommands() = default;
    TKsPageCommands(const TRun* Runs, size_t RunCount, size_t Count) : runs_(Runs), runCount_(RunCount), count_(Count) {}
    const_iterator begin() const { return {runs_, 0}; }
    const_iterator end() const { return {runs_ + runCount_, 0}; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The runs themselves, for readers that walk a page a run at a time.
    const TRun* Runs() const { return runs_; }
    size_t RunCount() const { return runCount_; }

private:
    const TRun* runs_ = nullptr;
    size_t runCount_ = 0;
    size_t count_ = 0;
};

class TKsCommandStore;

// One record of the list view: used as a pointer to a TKsMetaFileRec
// (Commands()[i]->Page) or dereferenced to one. What -> and * give is the store's
// listed copy of the record (see TKsCommandStore::Listed), so it and every reference or
// pointer into it (Text, Font.Name, Picture.get()) outlive the handle and stay valid
// until the store's records next change. The handle names a record number: used after
// a change, it shows the record now at that number, or raises EListError.
class KS_PREVIEW_EXPORT TKsCommandRef {
public:
    TKsCommandRef(const TKsCommandStore& Store, size_t Index) : store_(&Store), index_(Index) {}
    const TKsMetaFileRec* operator->() const { return &**this; }
    const TKsMetaFileRec& operator*() const;
    // The store's own picture of a picture record (null otherwise); Picture above is a
    // copy of it sharing its pixels.
    const KsPlatform::TPicture* StoredPicture() const;

private:
    const TKsCommandStore* store_;
    size_t index_;
};

// Every record of every page in recording order: a read-only view of a store whose
// elements are handles on the records it lists.
class KS_PREVIEW_EXPORT TKsCommandList {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TKsCommandRef;
        using difference_type = ptrdiff_t;
        using pointer = void;
        using reference = TKsCommandRef;
        const_iterator() = default;
        const_iterator(const TKsCommandStore* Store, size_t Index) : store_(Store), index_(Index) {}
        TKsCommandRef operator*() const;
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const TKsCommandStore* store_ = nullptr;
        size_t index_ = 0;
    };

    explicit TKsCommandList(const TKsCommandStore& Store) : store_(&Store) {}
    size_t size() const;
    bool empty() const { return size() == 0; }
    // Raises EListError outside 0 .. size() - 1.
    TKsCommandRef operator[](size_t Index) const;
    TKsCommandRef front() const { return (*this)[0]; }
    TKsCommandRef back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {store_, 0}; }
    const_iterator end() const { return {store_, size()}; }

private:
    const TKsCommandStore* store_;
};

class KS_PREVIEW_EXPORT TKsCommandStore {
public:
    TKsCommandStore() = default;
    TKsCommandStore(const TKsCommandStore&) = delete;
    TKsCommandStore& operator=(const TKsCommandStore&) = delete;
    ~TKsCommandStore();
    void Swap(TKsCommandStore& Other) noexcept;

    // ---- pages ----
    int32_t PageCount() const { return int32_t(pages_.size()); }
    void AddPage();
    // The last page goes with the records at the end of the store that are its; false
    // (the page stays, with what remains of it) when records of other pages follow
    // some of its own.
    bool RemoveLastPage() noexcept;
    // The records of page PageNo (1-based); EListError outside 1 .. PageCount. Valid
    // until the store next changes.
    TKsPageCommands PageCommands(int32_t PageNo) const;

    // ---- drawing states ----
    // The number of the state equal to State, added when new.
    uint32_t InternState(const TKsDrawState& State);
    // The same for the state of a canvas pen, brush and font (font name, size, colour and
    // style); the state of the previous call is recognised without a look-up.
    uint32_t InternState(const KsPlatform::TPen& Pen, const KsPlatform::TBrush& Brush, const KsPlatform::TFont& Font);
    size_t StateCount() const { return states_.size(); }
    const TKsDrawState& State(uint32_t Id) const { return *states_[Id]; }

    // ---- records ----
    size_t Size() const { return slots_.Size(); }
    bool Empty() const { return Size() == 0; }
    // Appends on page Command.Page (EListError outside 1 .. PageCount); the text and
    // picture are taken. A failure appends nothing.
    void Append(TKsNewCommand&& Command);
    // Takes the last record back out (there must be one).
    void RemoveLast() noexcept;
    // Everything freed: records, pages and states.
    void Clear() noexcept;
    TKsStoredRecord Read(size_t Index) const;
    // A record of the caller's own; Index must be below Size().
    TKsMetaFileRec Record(size_t Index) const;
    // A handle on record Index for the list view; EListError outside 0 .. Size() - 1.
    TKsCommandRef Ref(size_t Index) const;
    // The record materialised for the list view: built the first time it is asked for
    // and kept, where it is, until the records next change (Append, RemoveLast, Clear;
    // Swap takes them along). The renderer reads in place and never builds these, so
    // they cost nothing until a host reads the list, and then about a record's size
    // for each record read. Reading builds them: readers on several threads need a
    // lock. EListError outside 0 .. Size() - 1.
    const TKsMetaFileRec& Listed(size_t Index) const;
    // The store's own picture of record Index (null for other kinds); EListError
    // outside 0 .. Size() - 1.
    const KsPlatform::TPicture* StoredPicture(size_t Index) const;

private:
    // The public record of a stored one, with a picture of its own sharing the pixels.
    static TKsMetaFileRec Materialise(const TKsStoredRecord& Stored);
    void DropListed() noexcept;
    struct TSlot {
        uint32_t Payload;  // index in the pool of the kind
        uint32_t Page;
        uint32_t State;
        TKsRecordKind Kind;
        KsPlatform::TAlignment Alignment;
    };
    struct TBox {
        int32_t X1, Y1, X2, Y2;
    };
    struct TText {
        int32_t X, Y;
        QString Text;
    };
    struct TTextBox {
        TBox Box;
        QString Text;
    };
    struct TTable {
        TBox Box;
        int32_t Rows, Cols;
    };
    struct TArc {
        TBox Box;
        int32_t X3, Y3, X4, Y4;
    };
    struct TPictureBox {
        TBox Box;
        std::unique_ptr<KsPlatform::TPicture> Picture;
    };
    struct TPage {
        std::vector<TKsPageCommands::TRun> Runs;
        size_t Count = 0;
    };
    struct TStateHash {
        size_t operator()(const TKsDrawState& S) const noexcept;
    };

    static constexpr size_t kChunk = 2048;
    TKsChunkedArray<TSlot, kChunk> slots_;
    TKsChunkedArray<TBox, kChunk> boxes_;  // rectangles, ellipses and lines
    TKsChunkedArray<TText, kChunk> texts_;
    TKsChunkedArray<TTextBox, 256> textBoxes_;
    TKsChunkedArray<TTable, 256> tables_;
    TKsChunkedArray<TArc, 256> arcs_;  // arcs, pies and chords
    TKsChunkedArray<TPictureBox, 64> pictures_;
    std::vector<TPage> pages_;
    std::unordered_map<TKsDrawState, uint32_t, TStateHash> stateIds_;
    std::vector<const TKsDrawState*> states_;  // keys of stateIds_, by number
    QSet<QString> names_;                      // the font names of states_
    uint32_t lastState_ = UINT32_MAX;          // the state InternState gave last

    // The records listed so far, by chunks of consecutive record numbers that are built
    // as they are first read; map nodes never move, so neither do the records in them.
    static constexpr size_t kListedChunk = 64;
    using TListedChunk = std::array<std::optional<TKsMetaFileRec>, kListedChunk>;
    mutable std::unordered_map<size_t, TListedChunk> listed_;
    mutable TListedChunk* lastListed_ = nullptr;  // the chunk read last, and its number
    mutable size_t lastListedNo_ = 0;
};

inline size_t TKsCommandList::size() const { return store_->Size(); }
inline TKsCommandRef TKsCommandList::const_iterator::operator*() const { return {*store_, index_}; }
inline const TKsMetaFileRec& TKsCommandRef::operator*() const { return store_->Listed(index_); }
inline const KsPlatform::TPicture* TKsCommandRef::StoredPicture() const { return store_->StoredPicture(index_); }
