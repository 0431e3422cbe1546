#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <vector>

namespace kit {

// The flow layout of a vertically scrolling collection view: per section a header as wide as the
// view, then the section's insets around lines of items. A line takes items while they fit with
// the minimum item spacing between them; its spare width is shared out between its items (a lone
// item is centred) and its items are centred on the line's height. Lines are the minimum line
// spacing apart. The properties are the values used where the delegate gives none.
class CollectionViewFlowLayout {
public:
    QSizeF itemSize{50, 50};
    QSizeF headerReferenceSize{0, 0};
    QMarginsF sectionInset;
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;

    struct SectionInput {
        int itemCount = 0;
        QSizeF headerSize;
        QMarginsF inset;
        double lineSpacing = 10;
        double interitemSpacing = 10;
        std::function<QSizeF(int item)> itemSize;
    };
    struct Line {
        double top = 0;
        double bottom = 0;
        int firstItem = 0;
        int itemCount = 0;
    };
    struct SectionLayout {
        QRectF header; // empty when the header's height is 0
        std::vector<QRectF> items;
        std::vector<Line> lines;
        double top = 0;
        double bottom = 0;
    };
    struct Result {
        std::vector<SectionLayout> sections;
        double contentHeight = 0;
    };

    static Result layout(const std::vector<SectionInput> &sections, double width);
};

} // namespace kit
