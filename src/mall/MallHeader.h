#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/CollectionReusableView.h"
#include "kit/text/MarkupLabel.h"

#include <QPointer>

// The header of the mall screen's grid: the balance and the "赚取积分" button.
class MallHeader : public kit::CollectionReusableView {
    Q_OBJECT
public:
    static const QString identifier; // "MallHeader"
    static constexpr double height = 56;

    MallHeader();

    kit::MarkupLabel *pointsLabel() const { return m_pointsLabel; }
    kit::Button *coinstoreButton() const { return m_coinstoreButton; }

private:
    QPointer<kit::MarkupLabel> m_pointsLabel;
    QPointer<kit::Button> m_coinstoreButton;
};
