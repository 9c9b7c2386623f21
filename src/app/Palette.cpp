#include "app/Palette.h"

#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

namespace app {

QRgb rgbOf(protocol::ColorRef colour)
{
    return qRgb(protocol::redOf(colour), protocol::greenOf(colour), protocol::blueOf(colour));
}

Palette::Palette(comm::LinkController& link, QObject* parent) : QObject(parent), m_link(link) {}

QString Palette::paletteCommand() const
{
    return protocol::cmd::Palette(m_foreColorText, m_backColorText).text;
}

void Palette::onClickForeSwatch()
{
    pick(true);
}

void Palette::onClickBackSwatch()
{
    pick(false);
}

void Palette::setForeColor(protocol::ColorRef colour)
{
    m_foreColor = colour;
    m_foreColorText = protocol::fourDigitText(protocol::colorToRgb565(colour));
    emit foreColorChanged(colour);
}

void Palette::setBackColor(protocol::ColorRef colour)
{
    m_backColor = colour;
    m_backColorText = protocol::fourDigitText(protocol::colorToRgb565(colour));
    emit backColorChanged(colour);
}

void Palette::pick(bool foreground)
{
    // The swatches look at the port first, the palette button at the busy flag first.
    if (!m_link.checkPortOpen() || !m_link.checkIdle(m_link.boxOwner()))
        return;
    const std::optional<protocol::ColorRef> picked = m_link.prompts().pickColor(m_link.boxOwner(), kInitialPick);
    if (!picked)
        return;
    const protocol::ColorRef c = *picked & 0x00FFFFFF;
    if (foreground)
        setForeColor(c);
    else
        setBackColor(c);
    m_link.sendCommandText(paletteCommand());
    m_link.markPaletteSet();
}

void Palette::onSetPalette()
{
    if (!m_link.checkIdle(m_link.boxOwner()) || !m_link.checkPortOpen())
        return;
    m_link.markPaletteSet();
    m_link.sendCommandText(paletteCommand());
}

}  // namespace app
