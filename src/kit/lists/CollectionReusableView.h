#pragma once

#include "kit/lists/ReusableView.h"

namespace kit {

// A view that a collection view hands out by reuse identifier: its cells and section headers
// (see ReusableView).
class CollectionReusableView : public ReusableView {
    Q_OBJECT
public:
    explicit CollectionReusableView(QWidget *parent = nullptr);
    ~CollectionReusableView() override;
};

} // namespace kit
