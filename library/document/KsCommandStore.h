#pragma once
// TKsCommandStore: the recorded drawing commands of a preview, held compactly.
// Unsynchronised: read and changed on the GUI thread, as the preview that owns it.
//
// Appending costs no allocation per record beyond the text's own (a QString, shared
// with the caller's); pictures are held as the copies the caller made (copy-on-write,
// so they share the caller's pixels). The pen, brush and font of each record are the
// number of a drawing state (InternState): equal states share one number, and states
// with the same font name one copy of it.
//
// Each page lists its records as runs of consecutive record numbers: a page drawn in
// one go is one run, whatever its length.
//
// Readers see a record either in place (TKsStoredRecord, what the renderer draws from)
// or materialised as the public TKsMetaFileRec: a copy of the caller's own (Record), or
// the copy the list view hands out by reference (Listed), kept until the records change.
// The store's layout lives in its private implementation; the views below (page
// lists, list view, record handles) are small values that name the store and numbers.

#include "KsPreviewExport.h"
#include "KsTypes.h"

#include "graphics/Graphics.h"
#include "graphics/Picture.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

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
class TKsCommandStorePrivate;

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
    TKsCommandStore();
    TKsCommandStore(const TKsCommandStore&) = delete;
    TKsCommandStore& operator=(const TKsCommandStore&) = delete;
    ~TKsCommandStore();
    void Swap(TKsCommandStore& Other) noexcept;

    // ---- pages ----
    int32_t PageCount() const;
    // EOutOfResources past 16,777,215 pages.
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
    size_t StateCount() const;
    // Id must be below StateCount().
    const TKsDrawState& State(uint32_t Id) const;

    // ---- records ----
    size_t Size() const;
    bool Empty() const { return Size() == 0; }
    // Appends on page Command.Page (EListError outside 1 .. PageCount); the text and
    // picture are taken. EOutOfResources past 2^30 records of one kind or 2^32 - 1
    // records in all. A failure appends nothing.
    void Append(TKsNewCommand&& Command);
    // Takes the last record back out (there must be one).
    void RemoveLast() noexcept;
    // Everything freed: records, pages and states.
    void Clear() noexcept;
    // The record Index in place; Index must be below Size().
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
    friend class TKsCommandStorePrivate;
    std::unique_ptr<TKsCommandStorePrivate> d;  // never null
};

inline size_t TKsCommandList::size() const { return store_->Size(); }
inline TKsCommandRef TKsCommandList::const_iterator::operator*() const { return {*store_, index_}; }
inline const TKsMetaFileRec& TKsCommandRef::operator*() const { return store_->Listed(index_); }
inline const KsPlatform::TPicture* TKsCommandRef::StoredPicture() const { return store_->StoredPicture(index_); }
