// The two-colour palette the module draws with: the colours as picked, their
// RGB565 texts, and the palette command. Picking a colour sends the palette
// at once; sending it once unlocks drawing and text.
#pragma once

#include "core/Problem.h"
#include "protocol/Rgb565.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

namespace comm {
class LinkController;
}

namespace app {

// A palette colour as Qt draws it.
QRgb rgbOf(protocol::ColorRef colour);

class Palette : public QObject {
    Q_OBJECT
public:
    explicit Palette(comm::LinkController& link, QObject* parent = nullptr);

    // The colour dialog starts at this near-black colour, not at the swatch's.
    static constexpr protocol::ColorRef kInitialPick = 1;

    protocol::ColorRef foreColor() const { return m_foreColor; }
    protocol::ColorRef backColor() const { return m_backColor; }
    // The colours' RGB565 texts, as the palette command carries them.
    QString foreColorText() const { return m_foreColorText; }
    QString backColorText() const { return m_backColorText; }
    // A colour and its text; the swatch is told, nothing is sent.
    void setForeColor(protocol::ColorRef colour);
    void setBackColor(protocol::ColorRef colour);

    // Why a swatch may not pick a colour now (the port first, then the busy
    // link); none when it may.
    std::optional<core::Problem> pickProblem() const;
    // A swatch's colour was picked: it is kept and the palette sent.
    void choose(bool foreground, protocol::ColorRef colour);
    // The palette button (the busy link first, then the port).
    [[nodiscard]] std::optional<core::Problem> onSetPalette();
    // The colours the swatches show (remembered from the last run, say) go
    // to the module as the palette button sends them, and the receive log
    // says so: for text sent before the palette was on this run.
    void sendRemembered();

    // The palette command for the current texts.
    QString paletteCommand() const;

signals:
    // A swatch must show its new colour.
    void foreColorChanged(protocol::ColorRef colour);
    void backColorChanged(protocol::ColorRef colour);

private:

    comm::LinkController& m_link;
    protocol::ColorRef m_foreColor = protocol::makeColorRef(0, 0, 0);
    protocol::ColorRef m_backColor = protocol::makeColorRef(0, 0, 255);
    QString m_foreColorText = QStringLiteral("0000");
    QString m_backColorText = QStringLiteral("001f");
};

}  // namespace app
