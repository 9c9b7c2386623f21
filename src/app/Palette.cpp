/*
 * Holds two colours with their RGB565 texts and sends both texts in one palette command. A setter
 * changes the colour, then its text, then emits the signal, so a handler sees both new values.
 * choose(), sendRemembered() and onSetPalette() send what the texts hold at that moment; of these
 * only onSetPalette() checks the link first.
 */
#include "app/Palette.h"

#include "comm/LinkController.h"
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

void Palette::setForeColor(protocol::ColorRef colour)
{
    m_foreColor = colour;
    // Pure blue (0, 0, 255) keeps just the five lowest bits and gives 001f.
    m_foreColorText = protocol::fourDigitText(protocol::colorToRgb565(colour));
    emit foreColorChanged(colour);
}

void Palette::setBackColor(protocol::ColorRef colour)
{
    m_backColor = colour;
    m_backColorText = protocol::fourDigitText(protocol::colorToRgb565(colour));
    emit backColorChanged(colour);
}

std::optional<core::Problem> Palette::pickProblem() const
{
    return core::firstProblem({m_link.portProblem(), m_link.idleProblem()});
}

void Palette::choose(bool foreground, protocol::ColorRef colour)
{
    // Only the 24 colour bits are kept: 0x010000FF becomes 0x000000FF.
    const protocol::ColorRef c = colour & 0x00FFFFFF;
    if (foreground)
        setForeColor(c);
    else
        setBackColor(c);
    // The setter must have run by now, as the command is built from the texts.
    m_link.sendPalette(paletteCommand());
}

void Palette::sendRemembered()
{
    m_link.appendToLog(comm::Log::Receive, m_link.stampNow()
                                               + tr("调色板尚未发送，先发送记住的调色板（前景色 %1，背景色 %2）。\r\n")
                                                     .arg(m_foreColorText.toUpper(), m_backColorText.toUpper()));
    m_link.sendPalette(paletteCommand());
}

std::optional<core::Problem> Palette::onSetPalette()
{
    if (auto problem = core::firstProblem({m_link.idleProblem(), m_link.portProblem()}))
        return problem;
    m_link.sendPalette(paletteCommand());
    return std::nullopt;
}

}  // namespace app
