/*
 * Computes, in one top-down pass, the frames of each section's header and items and the spans of
 * its lines for a given width. Sections are stacked with no gap between them. Within a section,
 * items are packed greedily into lines and the spare width of each line goes into its gaps. The
 * final running y becomes the content height.
 */
#include "kit/lists/CollectionViewFlowLayout.h"

#include <algorithm>

namespace kit {

CollectionViewFlowLayout::Result CollectionViewFlowLayout::layout(const std::vector<SectionInput> &sections, double width)
{
    Result result;
    double y = 0;
    for (const SectionInput &input : sections) {
        SectionLayout section;
        section.top = y;
        if (input.headerSize.height() > 0) {
            section.header = QRectF(0, y, width, input.headerSize.height());
            y += input.headerSize.height();
        }
        y += input.inset.top();
        // Items are packed between the insets; the width is clamped to 0 so insets wider than the
        // view never give a negative width.
        const double available = std::max(0.0, width - input.inset.left() - input.inset.right());
        std::vector<QSizeF> sizes;
        sizes.reserve(size_t(std::max(0, input.itemCount)));
        for (int i = 0; i < input.itemCount; ++i) {
            const QSizeF size = input.itemSize ? input.itemSize(i) : QSizeF();
            sizes.emplace_back(std::max(0.0, size.width()), std::max(0.0, size.height()));
        }
        section.items.resize(sizes.size());
        int i = 0;
        bool firstLine = true;
        while (i < int(sizes.size())) {
            // Take items while they fit; a line always takes at least one.
            int end = i + 1;
            double used = sizes[size_t(i)].width();
            // The 1e-9 lets a line whose widths add up to exactly the available width, give or
            // take rounding, still take its last item.
            while (end < int(sizes.size()) && used + input.interitemSpacing + sizes[size_t(end)].width() <= available + 1e-9) {
                used += input.interitemSpacing + sizes[size_t(end)].width();
                ++end;
            }
            if (!firstLine)
                y += input.lineSpacing;
            firstLine = false;
            double lineHeight = 0;
            for (int k = i; k < end; ++k)
                lineHeight = std::max(lineHeight, sizes[size_t(k)].height());
            const int count = end - i;
            const double spare = std::max(0.0, available - used);
            double x = input.inset.left() + (count == 1 ? spare / 2 : 0);
            // With 300 available, spacing 10 and three items 90 wide, used is 290 and spare is 10,
            // so the gap is 15. From a left inset of 10, x runs 10, 115, 220, and the last item
            // ends flush at 310.
            const double gap = input.interitemSpacing + (count > 1 ? spare / (count - 1) : 0);
            for (int k = i; k < end; ++k) {
                const QSizeF s = sizes[size_t(k)];
                section.items[size_t(k)] = QRectF(x, y + (lineHeight - s.height()) / 2, s.width(), s.height());
                x += s.width() + gap;
            }
            section.lines.push_back(Line{y, y + lineHeight, i, count});
            y += lineHeight;
            i = end;
        }
        y += input.inset.bottom();
        section.bottom = y;
        result.sections.push_back(std::move(section));
    }
    result.contentHeight = y;
    return result;
}

} // namespace kit
