#pragma once
// The command store's own layout, behind TKsCommandStore: the slots, the pools of each
// kind, the page run lists, the state table and the listed copies. Not installed; only
// the store's own sources include it.
//
// A record is a 12-byte slot (kind, alignment, page, drawing state) plus the fields its
// kind uses in a pool of that kind: four coordinates for a box, two and the text for a
// text, eight for an arc, and so on. Slots and pools grow in fixed chunks, so appending
// never moves what is stored and costs no allocation per record beyond the text's own
// (a QString, shared with the caller's). The pen, brush and font of each record are an
// index into a table of the distinct drawing states met so far; states with the same
// font name share one copy of it.

#include "KsCommandStore.h"

#include <QSet>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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

class TKsCommandStorePrivate {
public:
    // Twelve bytes: the page shares a word with the kind, the index in the pool of the
    // kind with the alignment (two bits, whose values all fit).
    class TSlot {
    public:
        static constexpr uint32_t kMaxPages = (uint32_t(1) << 24) - 1;
        static constexpr uint32_t kMaxPayload = (uint32_t(1) << 30) - 1;
        TSlot() = default;
        TSlot(uint32_t Payload, uint32_t Page, uint32_t State, TKsRecordKind Kind,
              KsPlatform::TAlignment Alignment) noexcept
            : payload_(Payload | uint32_t(Alignment & 3) << 30), page_(Page | uint32_t(Kind) << 24), state_(State)
        {
        }
        uint32_t Payload() const { return payload_ & kMaxPayload; }
        KsPlatform::TAlignment Alignment() const { return KsPlatform::TAlignment(payload_ >> 30); }
        uint32_t Page() const { return page_ & kMaxPages; }
        TKsRecordKind Kind() const { return TKsRecordKind(page_ >> 24); }
        uint32_t State() const { return state_; }

    private:
        uint32_t payload_ = 0;
        uint32_t page_ = 0;
        uint32_t state_ = 0;
    };
    static_assert(sizeof(TSlot) == 12);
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

    // The public record of a stored one, with a picture of its own sharing the pixels.
    static TKsMetaFileRec Materialise(const TKsStoredRecord& Stored);
    // The stored record Index, read in place; Index must be below the slot count.
    TKsStoredRecord Read(size_t Index) const;
    void DropListed() noexcept;
    // Everything freed: records, pages, states and listed copies.
    void Clear() noexcept;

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
