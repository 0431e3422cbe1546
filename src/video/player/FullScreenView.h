#pragma once

#include "kit/view/View.h"

// The full-screen controller's root view: black; its subviews resize with it by their masks.
class FullScreenView : public kit::View {
    Q_OBJECT
public:
    explicit FullScreenView(const QRectF &frame, QWidget *parent = nullptr);
};
