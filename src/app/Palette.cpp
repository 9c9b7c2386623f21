#include "app/Palette.h"

#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

namespace app {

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

void Palette::pick(bool foreground)
{
    // The swatches look at the port first, the palette button at the busy flag first.
    if (!m_link.checkPortOpen() || !m_link.checkIdle(m_link.boxOwner()))
        return;
    const std::optional<protocol::ColorRef> picked = m_link.prompts().pickColor(m_link.boxOwner(), kInitialPick);
    if (!picked)
        return;
    const protocol::ColorRef c = *picked & 0x00FFFFFF;
    const QString text = protocol::fourDigitText(protocol::colorToRgb565(c));
    if (foreground) {
        m_foreColor = c;
        emit foreColorChanged(c);
        m_foreColorText = text;
    } else {
        m_backColor = c;
        emit backColorChanged(c);
        m_backColorText = text;
    }
    m_link.sendCommandText(paletteCommand());
    m_link.m_paletteSet = 1;
}

void Palette::onSetPalette()
{
    if (!m_link.checkIdle(m_link.boxOwner()) || !m_link.checkPortOpen())
        return;
    m_link.m_paletteSet = 1;
    m_link.sendCommandText(paletteCommand());
}

}  // namespace app
