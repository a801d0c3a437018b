// TKsReportWriter's plain blocks: paragraphs (wrapped as TextBox wraps them, broken
// between lines with widows and orphans kept), the host's own drawing, space, page
// breaks and kept-together groups.
#include "KsReportWriter.h"
#include "KsReportWriter_p.h"

#include <QStringList>

#include <algorithm>
#include <utility>

using namespace KsPlatform;

namespace {

// Flows a report's blocks down the pages through the position they share in W.state_. FirstHeight
// tells how much room the start of a block takes at that position; Flow moves the position on and
// starts new pages where needed. Output depends on Drawing(), but the position advances either
// way, so a pass that only measures breaks pages where the drawing pass does. The classes are
// local to this file and are reached through the Make functions at its end.
class TParagraphBlock final : public TKsReportBlock {
public:
    TParagraphBlock(const QString& Text, const TKsParagraphFormat& Format, const TKsReportFont& Font)
        : text_(Text), format_(Format), font_(Font)
    {
        // Limits of zero or less become 1, so FirstHeight counts at least one line.
        format_.Orphans = std::max(1, format_.Orphans);
        format_.Widows = std::max(1, format_.Widows);
    }

    bool KeepWithNext() const override { return format_.KeepWithNext; }

    // Space before plus the first Orphans lines: with a space of 20, lines of 40 and Orphans 2 it
    // is 100, or 80 at the top of a page, where Flow drops the space too.
    int64_t FirstHeight(TKsReportWriterPrivate& W) override
    {
        Layout(W);
        const int64_t lines = std::min<int64_t>(int64_t(lines_.size()), format_.Orphans);
        return (W.state_.AtTop ? 0 : W.ToPixels(format_.SpaceBefore)) + lines * lineHeight_;
    }

    void Flow(TKsReportWriterPrivate& W) override
    {
        Layout(W);
        if (!W.state_.AtTop) W.Advance(W.ToPixels(format_.SpaceBefore));
        const int64_t n = int64_t(lines_.size());
        const int64_t total = n * lineHeight_;
        // A kept-together paragraph moves whole if an empty page can hold it. One taller than a
        // page is split like any other, since no page change would help.
        if (format_.KeepTogether && total <= W.PageHeight() && total > W.Room() && !W.state_.AtTop) W.NewPage();
        const bool whole = format_.KeepTogether && total <= W.PageHeight();
        int64_t i = 0;
        // Each turn places k lines on the current page. With 10 lines, room for 9 and both limits
        // 2, k drops from 9 to 8 so that two lines carry over. With 3 lines and room for 2, k
        // drops to 1, which is below Orphans, so all three move on.
        while (i < n) {
            const int64_t fits = std::max<int64_t>(0, W.Room() / lineHeight_);
            const int64_t rest = n - i;
            int64_t k = std::min(rest, fits);
            if (k < rest && !whole) {
                // Capped at n, so a paragraph shorter than a limit is not asked for lines it does
                // not have.
                const int64_t orphans = std::min<int64_t>(format_.Orphans, n);
                const int64_t widows = std::min<int64_t>(format_.Widows, n);
                if (rest - k < widows) k = rest - widows;   // carry enough lines over
                if (i == 0 && k < orphans) k = 0;            // or leave none behind
                k = std::max<int64_t>(k, 0);
            }
            if (k < rest && whole) k = 0;
            // A page that cannot satisfy the rules takes what it holds.
            if (k == 0 && W.state_.AtTop) k = std::min(rest, std::max<int64_t>(1, fits));
            if (k > 0) {
                Draw(W, i, k);
                W.Advance(k * lineHeight_);
                i += k;
            }
            // Only while lines remain, so a paragraph that ends at the foot of a page opens no
            // empty one.
            if (i < n) W.NewPage();
        }
        W.Advance(W.ToPixels(format_.SpaceAfter));
    }

private:
    void Layout(TKsReportWriterPrivate& W)
    {
        const int64_t left = W.ToPixels(format_.LeftIndent), right = W.ToPixels(format_.RightIndent);
        const int64_t width = std::max<int64_t>(1, W.Width() - left - right);
        // FirstHeight and Flow both come through here, so the wrapped lines are kept until the
        // width changes; text, format and font stay as constructed. width_ starts at -1 and width
        // is at least 1, so the first call always wraps.
        if (width == width_) return;
        const TTextLines lines = W.LayoutLines(font_, text_, width, format_.Alignment);
        lines_.clear();
        lines_.reserve(lines.Lines.size());
        for (const TTextLines::Line& line : lines.Lines) {
            QString text;
            for (const TTextLines::Run& run : line.Runs) text += run.Text;
            lines_.push_back(std::move(text));
        }
        // An empty paragraph is one empty line.
        if (lines_.empty()) lines_.emplace_back();
        // Flow divides the room by this height, so it must not be zero.
        lineHeight_ = std::max<int64_t>(1, W.LineHeight(font_));
        width_ = width;
    }

    void Draw(TKsReportWriterPrivate& W, int64_t First, int64_t Count)
    {
        if (!W.Drawing()) return;
        QStringList chunk;
        for (int64_t i = First; i < First + Count; ++i) chunk << lines_[size_t(i)];
        const QString text = chunk.join(QLatin1Char('\n'));
        // Blank lines need no drawing; Flow advances past them all the same.
        if (text.trimmed().isEmpty()) return;
        W.UseFont(font_);
        const int64_t left = W.frame_.Left + W.ToPixels(format_.LeftIndent);
        const int64_t right = W.frame_.Right - W.ToPixels(format_.RightIndent);
        W.TextBox(left, W.state_.Y, std::max(left + 1, right), W.state_.Y + Count * lineHeight_, text,
                  format_.Alignment);
    }

    QString text_;
    TKsParagraphFormat format_;
    TKsReportFont font_;
    int64_t width_ = -1;
    int64_t lineHeight_ = 1;
    std::vector<QString> lines_;
};

// The host's own drawing, kept on one page.
class THostBlock final : public TKsReportBlock {
public:
    THostBlock(double Height, std::function<void(TKsPreview*, double)> Draw) : height_(Height), draw_(std::move(Draw)) {}
    int64_t FirstHeight(TKsReportWriterPrivate& W) override { return W.ToPixels(height_); }
    void Flow(TKsReportWriterPrivate& W) override
    {
        const int64_t h = W.ToPixels(height_);
        // A drawing taller than a page starts at the top of one and is not moved again.
        if (h > W.Room() && !W.state_.AtTop) W.NewPage();
        // The callback gets the top of its area converted back from pixels. The height is taken
        // whether or not a callback was given.
        if (W.Drawing() && draw_) draw_(W.preview_, W.FromPixels(W.state_.Y));
        W.Advance(h);
    }

private:
    double height_;
    std::function<void(TKsPreview*, double)> draw_;
};

// Vertical space that vanishes at the top of a page, so text after a page change starts at the top
// edge.
class TSpaceBlock final : public TKsReportBlock {
public:
    explicit TSpaceBlock(double Height) : height_(Height) {}
    int64_t FirstHeight(TKsReportWriterPrivate&) override { return 0; }
    void Flow(TKsReportWriterPrivate& W) override
    {
        if (!W.state_.AtTop) W.Advance(W.ToPixels(height_));
    }

private:
    double height_;
};

// At the top of a page the break does nothing, so one that follows an automatic page change leaves
// no blank page.
class TPageBreakBlock final : public TKsReportBlock {
public:
    int64_t FirstHeight(TKsReportWriterPrivate&) override { return 0; }
    void Flow(TKsReportWriterPrivate& W) override
    {
        if (!W.state_.AtTop) W.NewPage();
    }
};

class TGroupBlock final : public TKsReportBlock {
public:
    explicit TGroupBlock(std::vector<std::shared_ptr<TKsReportBlock>> Blocks) : blocks_(std::move(Blocks)) {}
    int64_t FirstHeight(TKsReportWriterPrivate& W) override
    {
        // Only the first block's start counts here; whether the whole group fits is settled in
        // Flow.
        return blocks_.empty() ? 0 : blocks_.front()->FirstHeight(W);
    }
    void Flow(TKsReportWriterPrivate& W) override
    {
        // A measured end on another page means the group would be split from here. The comparison
        // relies on Measure leaving state_ as it found it.
        if (!W.state_.AtTop && W.Measure(blocks_).Page != W.state_.Page) {
            // Moved to a new page when it fits one.
            const TKsReportWriterPrivate::TState here = W.state_;
            // Pretends to stand at the top of the current page to see whether the group ends on
            // that same page. If not, it is longer than a page and flows from where it is, without
            // leaving a gap.
            W.state_.Y = W.frame_.Top;
            W.state_.AtTop = true;
            const bool fits = W.Measure(blocks_).Page == W.state_.Page;
            // The real position must be back before NewPage or the blocks' Flow use it.
            W.state_ = here;
            if (fits) W.NewPage();
        }
        for (const auto& block : blocks_) block->Flow(W);
    }

private:
    std::vector<std::shared_ptr<TKsReportBlock>> blocks_;
};

}  // namespace

std::shared_ptr<TKsReportBlock> MakeParagraphBlock(const QString& Text, const TKsParagraphFormat& Format,
                                                   const TKsReportFont& Font)
{
    return std::make_shared<TParagraphBlock>(Text, Format, Font);
}

std::shared_ptr<TKsReportBlock> MakeGroupBlock(std::vector<std::shared_ptr<TKsReportBlock>> Blocks)
{
    return std::make_shared<TGroupBlock>(std::move(Blocks));
}

std::shared_ptr<TKsReportBlock> MakeHostBlock(double Height, std::function<void(TKsPreview*, double)> Draw)
{
    return std::make_shared<THostBlock>(Height, std::move(Draw));
}

std::shared_ptr<TKsReportBlock> MakeSpaceBlock(double Height) { return std::make_shared<TSpaceBlock>(Height); }

std::shared_ptr<TKsReportBlock> MakePageBreakBlock() { return std::make_shared<TPageBreakBlock>(); }
