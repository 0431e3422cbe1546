#pragma once

#include "kit/lists/CollectionReusableView.h"
#include "kit/lists/CollectionViewCell.h"
#include "kit/lists/CollectionViewFlowLayout.h"
#include "kit/lists/IndexPath.h"
#include "kit/lists/ListEngine.h"
#include "kit/lists/ScrollView.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

namespace kit {

class CollectionView;

// The items a collection view shows; the section header views too, when the layout gives them
// a height. A screen dequeues registered cells and headers; the collection view owns them.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView *) { return 1; }
    virtual int numberOfItemsInSection(CollectionView *collectionView, int section) = 0;
    virtual CollectionViewCell *cellForItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath) = 0;
    // Asked only for a header whose height is above 0; may answer nullptr (no header is shown).
    virtual CollectionReusableView *viewForSupplementaryElementOfKind(CollectionView *, const QString &kind,
                                                                       const IndexPath &)
    {
        return nullptr;
    }
};

// Selection and the flow layout's sizes; every method is optional. A layout method that gives no
// answer (nullopt) leaves the flow layout's own property in force.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItemAtIndexPath(CollectionView *, const IndexPath &) {}
    virtual void didDeselectItemAtIndexPath(CollectionView *, const IndexPath &) {}
    virtual void willDisplayCell(CollectionView *, CollectionViewCell *, const IndexPath &) {}

    virtual std::optional<QSizeF> sizeForItemAtIndexPath(CollectionView *, const IndexPath &) { return {}; }
    virtual std::optional<QSizeF> referenceSizeForHeaderInSection(CollectionView *, int) { return {}; }
    virtual std::optional<QMarginsF> insetForSectionAtIndex(CollectionView *, int) { return {}; }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView *, int) { return {}; }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView *, int) { return {}; }
};

// A grid of items in sections, laid out by a vertical flow layout. Cells and section headers come
// from factories registered under reuse identifiers; only those near the visible rect exist, and
// the others go back to their pools. A click on an item selects it (single selection);
// reloadData asks everything again, headers included, and ends the selection.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    explicit CollectionView(QWidget *parent = nullptr);
    explicit CollectionView(const QRectF &frame, QWidget *parent = nullptr);
    ~CollectionView() override;

    static QString elementKindSectionHeader();

    CollectionViewFlowLayout &collectionViewLayout() { return m_layout; }
    // Lays out again after a change of the layout's properties.
    void invalidateLayout();

    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    // Without a reloadData of its own, the view loads its data when it is first shown.
    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDelegate *delegate() const { return m_collectionDelegate; }
    void setDelegate(CollectionViewDelegate *delegate);

    void registerCell(const QString &identifier, std::function<CollectionViewCell *()> factory);
    template <class T>
    void registerClass(const QString &identifier)
    {
        registerCell(identifier, [] { return new T; });
    }
    void registerSupplementaryView(const QString &kind, const QString &identifier,
                                   std::function<CollectionReusableView *()> factory);
    template <class T>
    void registerSupplementaryClass(const QString &kind, const QString &identifier)
    {
        registerSupplementaryView(kind, identifier, [] { return new T; });
    }

    // A pooled view (prepared for reuse) or a new one from the registered factory; nullptr, with a
    // warning, for an identifier nobody registered.
    CollectionViewCell *dequeueReusableCellWithReuseIdentifier(const QString &identifier, const IndexPath &indexPath);
    template <class T>
    T *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath)
    {
        return qobject_cast<T *>(dequeueReusableCellWithReuseIdentifier(identifier, indexPath));
    }
    CollectionReusableView *dequeueReusableSupplementaryViewOfKind(const QString &kind, const QString &identifier,
                                                                   const IndexPath &indexPath);

    void reloadData();
    int numberOfSections() const { return int(m_geometry.sections.size()); }
    int numberOfItemsInSection(int section) const;

    // The cell of an item on screen now; nullptr for any other item.
    CollectionViewCell *cellForItemAtIndexPath(const IndexPath &indexPath) const;
    IndexPath indexPathForCell(const CollectionViewCell *cell) const;
    IndexPath indexPathForItemAtPoint(const QPointF &contentPoint) const;
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    // The header view of a section while the collection view holds one.
    CollectionReusableView *supplementaryViewForElementKind(const QString &kind, const IndexPath &indexPath) const;
    QRectF layoutFrameForItem(const IndexPath &indexPath) const;
    QRectF layoutFrameForHeader(int section) const;

    bool allowsSelection() const { return m_engine.allowsSelection(); }
    void setAllowsSelection(bool allows);
    QList<IndexPath> indexPathsForSelectedItems() const;
    // From code: the delegate is not told.
    void selectItemAtIndexPath(const IndexPath &indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath &indexPath, bool animated);
    void scrollToItemAtIndexPath(const IndexPath &indexPath, bool animated);

    static constexpr double kLiveMargin = ListEngine::kLiveMargin;

Q_SIGNALS:
    void didSelectItem(const kit::IndexPath &indexPath);

protected:
    void layoutContent() override;
    void showEvent(QShowEvent *event) override;
    void touchBegan(const QPointF &contentPoint) override;
    void touchCancelled() override;
    void tapped(const QPointF &contentPoint, bool unclaimed) override;

private:
    void init();
    ListEngine::Hooks engineHooks();
    void computeGeometry();
    bool isValidIndexPath(const IndexPath &indexPath) const;
    QList<IndexPath> itemsIn(const QRectF &rect) const;
    void layHeaders(const QRectF &live);

    CollectionViewFlowLayout m_layout;
    CollectionViewFlowLayout::Result m_geometry;
    double m_layoutWidth = -1;
    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_collectionDelegate = nullptr;
    QHash<int, CollectionReusableView *> m_visibleHeaders;
    ListEngine m_engine{this, engineHooks()};
};

} // namespace kit
