#pragma once
// A small drawing of the modelled dipole: the two elements as they face
// each other across the gap, the feed marked in the gap. The gap is drawn
// at least a few pixels wide so that it shows at any size; its true width
// is written beside it.

#include "Dipole.h"
#include "Outline.h"

#include <QWidget>

#include <vector>

class DipoleSketch : public QWidget {
    Q_OBJECT

public:
    explicit DipoleSketch(QWidget *parent = nullptr);

    // The element's closed contour in cm (x along the element).
    void setElement(std::vector<nevik::Point> contour, double lengthCm);
    void setDipole(const electrical::DipoleShape &dipole);

    QSize sizeHint() const override;
    // The one paint path, for the screen and for tests.
    void render(QPainter &painter, const QRect &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<nevik::Point> m_contour;
    double m_lengthCm = 0;
    electrical::DipoleShape m_dipole;
};
