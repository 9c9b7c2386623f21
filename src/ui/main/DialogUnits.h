// Dialog units: every window of the tool is laid out in them, as its dialog
// templates were. A horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>

namespace ui {

// The dialog font: a CJK font at 9 points ("宋体" where installed, else the
// first Simplified Chinese family the machine has).
QFont dialogFont();

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int pixelsX(int dlu) const { return (dlu * m_baseX + 2) / 4; }
    int pixelsY(int dlu) const { return (dlu * m_baseY + 4) / 8; }
    QRect rect(int x, int y, int w, int h) const { return QRect(pixelsX(x), pixelsY(y), pixelsX(w), pixelsY(h)); }
    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }

private:
    int m_baseX;
    int m_baseY;
};

}  // namespace ui
