#pragma once
// Internal to the report writer: the flow state and the blocks a report is made of.

#include "KsPreview.h"
#include "KsReportWriter.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TKsReportWriterPrivate;

// An image rich text refers to by name.
struct TKsReportImage {
    QString Name;
    QImage Image;
};
using TKsReportImages = std::vector<TKsReportImage>;

// The canvas font a block was given, kept with it so that Relayout draws it the same.
struct TKsReportFont {
    QString Name;
    int32_t Size = 10;
    KsPlatform::TColor Color = KsPlatform::clBlack;
    KsPlatform::TFontStyles Style;
    static TKsReportFont Of(const KsPlatform::TFont* Font);
    friend bool operator==(const TKsReportFont&, const TKsReportFont&) = default;
};

// One piece of a report. Flow places it at the writer's cursor, starting pages as it
// goes; while the writer measures (Dry), it moves the cursor as it would without
// drawing. Layouts a block computes are kept for the width they were made for.
class TKsReportBlock {
public:
    virtual ~TKsReportBlock() = default;
    virtual void Flow(TKsReportWriterPrivate& W) = 0;
    // The height of its first piece that cannot be broken, for what is kept with it.
    virtual int64_t FirstHeight(TKsReportWriterPrivate& W) = 0;
    virtual bool KeepWithNext() const { return false; }
};

class TKsReportWriterPrivate {
public:
    explicit TKsReportWriterPrivate(TKsReportWriter* Q, TKsPreview* Preview, TKsMeasurement Measurement);

    // ---- units: printer pixels inside, the writer's measurement outside ----
    int64_t ToPixels(double Value) const;
    double FromPixels(int64_t Pixels) const;

    // ---- the cursor and the frame of the page in progress ----
    struct TState {
        int32_t Page = 1;      // the preview's page (counted on, not drawn, while Dry)
        int64_t Y = 0;
        bool AtTop = true;     // nothing placed on the page yet
    };
    struct TFrame {
        int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    TState state_;
    TFrame frame_;
    bool dry_ = false;
    void ComputeFrame();
    // A new frame at once while nothing is on the page yet.
    void Reframe();
    int64_t Width() const { return frame_.Right - frame_.Left; }
    int64_t PageHeight() const { return frame_.Bottom - frame_.Top; }
    int64_t Room() const { return frame_.Bottom - state_.Y; }
    // A new page (the preview's NewPage unless Dry), the cursor at its frame's top.
    void NewPage();
    // Marks the page as used and moves the cursor down.
    void Advance(int64_t Height)
    {
        state_.Y += Height;
        state_.AtTop = false;
    }
    // How Block would move the cursor from the state now, without drawing.
    TState Measure(const std::vector<std::shared_ptr<TKsReportBlock>>& Blocks);

    // ---- drawing through the preview, in printer pixels ----
    bool Drawing() const { return !dry_; }
    void UseFont(const TKsReportFont& Font);
    void TextBox(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, const QString& Text,
                 KsPlatform::TAlignment Alignment);
    void FillBox(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, KsPlatform::TColor Color);
    void Line(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, KsPlatform::TColor Color);
    // A text's lines as a TextBox Width wide draws it in Font (the text taken literally).
    KsPlatform::TTextLines LayoutLines(const TKsReportFont& Font, const QString& Text, int64_t Width,
                                              KsPlatform::TAlignment Alignment);
    int64_t LineHeight(const TKsReportFont& Font);
    int64_t Ascent(const TKsReportFont& Font);

    // ---- the report's blocks ----
    void Submit(std::shared_ptr<TKsReportBlock> Block);
    void Place(const std::shared_ptr<TKsReportBlock>& Block);
    void Run(TKsReportBlock& Block);
    void FlowPending(TKsReportBlock* Next);
    void BeginGroup();
    void EndGroup();
    void Finish();
    void Start();

    TKsReportWriter* q;
    TKsPreview* preview_;
    TKsMeasurement measurement_;
    double marginLeft_ = 20, marginTop_ = 20, marginRight_ = 20, marginBottom_ = 20;  // millimetres until set
    double bandGap_ = 3;
    bool marginsSet_ = false, gapSet_ = false;
    // Everything asked for, in order, for Relayout: a block, or a group's start or end,
    // or Finish.
    struct TStep {
        enum TKind : uint8_t { Block, Begin, End, Finish } Kind = Block;
        std::shared_ptr<TKsReportBlock> Item;
    };
    std::vector<TStep> steps_;
    std::vector<std::shared_ptr<TKsReportBlock>> pending_;       // kept with what follows
    std::vector<std::vector<std::shared_ptr<TKsReportBlock>>> groups_;  // open keep-together groups
    bool replaying_ = false;
    // The sheet the report was last flowed for, in printer pixels.
    int64_t sheetWidth_ = 0, sheetHeight_ = 0;
    // Receives the preview's layout passes while RelayoutOnTurn is on.
    std::unique_ptr<QObject> turnWatch_;
    QPointer<TKsPreview> watched_;  // a queued check finds out whether the preview is gone
    void SheetChanged();
    TKsReportImages images_;  // for rich text, by the names its images use

private:
    std::vector<std::pair<TKsReportFont, std::pair<int64_t, int64_t>>> fontMetrics_;  // line height, ascent
    const std::pair<int64_t, int64_t>& FontMetrics(const TKsReportFont& Font);
};

// The blocks, one maker each (KsReportBlocks.cpp, KsReportTable.cpp, KsReportRichText.cpp).
std::shared_ptr<TKsReportBlock> MakeParagraphBlock(const QString& Text, const TKsParagraphFormat& Format,
                                                   const TKsReportFont& Font);
std::shared_ptr<TKsReportBlock> MakeTableBlock(const QAbstractItemModel* Model, const TKsTableFormat& Format,
                                               const TKsReportFont& Font);
std::shared_ptr<TKsReportBlock> MakeRichTextBlock(const QString& Text, TKsRichTextKind Kind,
                                                  const TKsReportFont& Font,
                                                  const TKsReportImages& Images);
std::shared_ptr<TKsReportBlock> MakeHostBlock(double Height, std::function<void(TKsPreview*, double)> Draw);
std::shared_ptr<TKsReportBlock> MakeSpaceBlock(double Height);
std::shared_ptr<TKsReportBlock> MakePageBreakBlock();
// The group of blocks kept on one page.
std::shared_ptr<TKsReportBlock> MakeGroupBlock(std::vector<std::shared_ptr<TKsReportBlock>> Blocks);
