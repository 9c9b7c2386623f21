/*
 * Chooses the dialog font once and measures a font into the two base values from which dialog
 * units become pixels.
 */
#include "ui/main/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace ui {

QFont dialogFont()
{
    static const QFont font = [] {
        QStringList families{QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                             QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("WenQuanYi Zen Hei"),
                             QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("Source Han Sans SC")};
        // Installed Simplified Chinese families go behind the preferred ones, without duplicates,
        // as fallbacks. The list is built at the first call and kept for the process.
        const QStringList installed = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        for (const QString& f : installed)
            if (!families.contains(f))
                families << f;
        QFont f;
        f.setFamilies(families);
        f.setPointSize(9);
        return f;
    }();
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    // The average width of the 52 Latin letters, rounded, as the dialog
    // manager measures it; the height of the font.
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halving after the added 1 rounds to nearest: a width of 338 gives 13, then 14 / 2 = 7 for an
    // average of 6.5.
    m_baseX = (width / 26 + 1) / 2;
    m_baseY = fm.height();
}

}  // namespace ui
