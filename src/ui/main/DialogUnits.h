// Dialog units: every window of the tool is laid out in them, as its dialog
// templates were. A horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>

namespace ui {

// The dialog font: a CJK font at 9 points ("宋体" where installed, else the
// first Simplified Chinese family the machine has).
QFont DialogFont();

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int X(int dlu) const { return (dlu * baseX_ + 2) / 4; }
    int Y(int dlu) const { return (dlu * baseY_ + 4) / 8; }
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
    int BaseX() const { return baseX_; }
    int BaseY() const { return baseY_; }

private:
    int baseX_;
    int baseY_;
};

}  // namespace ui
