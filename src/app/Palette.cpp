#include "app/Palette.h"

#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

namespace app {

Palette::Palette(comm::LinkController& link, QObject* parent) : QObject(parent), link_(link) {}

QString Palette::PaletteCommand() const
{
    return protocol::cmd::Palette(m_strForeColor, m_strBackColor).text;
}

void Palette::OnClickForeSwatch()
{
    Pick(true);
}

void Palette::OnClickBackSwatch()
{
    Pick(false);
}

void Palette::Pick(bool foreground)
{
    // The swatches look at the port first, the palette button at the busy flag first.
    if (!link_.CheckPortOpen() || !link_.CheckIdle(link_.BoxOwner()))
        return;
    const std::optional<protocol::ColorRef> picked = link_.Prompts().PickColor(link_.BoxOwner(), kInitialPick);
    if (!picked)
        return;
    const protocol::ColorRef c = *picked & 0x00FFFFFF;
    const QString text = protocol::FourDigitText(protocol::ColorToRgb565(c));
    if (foreground) {
        m_crForeColor = c;
        emit ForeColorChanged(c);
        m_strForeColor = text;
    } else {
        m_crBackColor = c;
        emit BackColorChanged(c);
        m_strBackColor = text;
    }
    link_.SendCommandText(PaletteCommand());
    link_.m_bPaletteSet = 1;
}

void Palette::OnSetPalette()
{
    if (!link_.CheckIdle(link_.BoxOwner()) || !link_.CheckPortOpen())
        return;
    link_.m_bPaletteSet = 1;
    link_.SendCommandText(PaletteCommand());
}

}  // namespace app
