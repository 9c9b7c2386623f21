// The two-colour palette the module draws with: the colours as picked, their
// RGB565 texts, and the palette command. Picking a colour sends the palette
// at once; sending it once unlocks drawing and text.
#pragma once

#include "protocol/Rgb565.h"

#include <QObject>
#include <QString>

namespace comm {
class LinkController;
}

namespace app {

class Palette : public QObject {
    Q_OBJECT
public:
    explicit Palette(comm::LinkController& link, QObject* parent = nullptr);

    // The colour dialog starts at this near-black colour, not at the swatch's.
    static constexpr proto::ColorRef kInitialPick = 1;

    proto::ColorRef m_crForeColor = proto::MakeColorRef(0, 0, 0);
    proto::ColorRef m_crBackColor = proto::MakeColorRef(0, 0, 255);
    QString m_strForeColor = QStringLiteral("0000");
    QString m_strBackColor = QStringLiteral("001f");

    void OnClickForeSwatch();
    void OnClickBackSwatch();
    void OnSetPalette();

    // The palette command for the current texts.
    QString PaletteCommand() const;

signals:
    // A swatch must show its new colour.
    void ForeColorChanged(proto::ColorRef colour);
    void BackColorChanged(proto::ColorRef colour);

private:
    void Pick(bool foreground);

    comm::LinkController& link_;
};

}  // namespace app
