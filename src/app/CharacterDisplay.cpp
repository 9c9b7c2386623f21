#include "app/CharacterDisplay.h"

#include "app/Palette.h"
#include "comm/LinkController.h"
#include "core/Clock.h"
#include "protocol/Frames.h"

#include <QStringEncoder>

namespace app {

QString encodeGbk(const QString& text, QByteArray* bytes)
{
    QString crlf = text;
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QStringEncoder gbk("GBK");
    const QByteArray encoded = gbk.encode(crlf);
    if (!gbk.hasError()) {
        *bytes = encoded;
        return QString();
    }
    // Name the culprit: one character (a surrogate pair counts as one) at a time.
    for (qsizetype i = 0; i < crlf.size();) {
        const qsizetype n = crlf.at(i).isHighSurrogate() && i + 1 < crlf.size() ? 2 : 1;
        QStringEncoder one("GBK");
        const QByteArray converted = one.encode(QStringView(crlf).mid(i, n));  // converts only when taken
        if (one.hasError())
            return crlf.mid(i, n);
        i += n;
    }
    return crlf.left(1);  // not reached: the whole text failed, so one character does
}

CharacterDisplay::CharacterDisplay(comm::LinkController& link, FieldReader fields,
                                   StyleReader style)
    : m_link(link), m_readFields(std::move(fields)), m_readStyle(std::move(style))
{
}

CharacterDisplay::~CharacterDisplay()
{
    if (m_written)
        m_link.cancelWhenWritten(m_written);
    if (m_timer)
        m_link.clock().stopTimer(m_timer);
}

QList<const char*> CharacterDisplay::sizeItems()
{
    return {nullptr, QT_TR_NOOP("12*12国标字符"), QT_TR_NOOP("16*16国标字符"), QT_TR_NOOP("24*24国标字符"),
            QT_TR_NOOP("32*32国标字符")};
}

int CharacterDisplay::sizeCode(int index)
{
    static const int codes[] = {protocol::Size12, protocol::Size16, protocol::Size24, protocol::Size32};
    return index >= 1 && index <= 4 ? codes[index - 1] : 0;
}

int CharacterDisplay::textFlags(bool foreground, bool background)
{
    return protocol::kTextFlagBase | (foreground ? protocol::kTextFlagFore : 0) | (background ? protocol::kTextFlagBack : 0);
}

void CharacterDisplay::onSendText()
{
    if (m_sending) {
        // As with a window that is busy for the pause: the click is handled after.
        ++m_heldClicks;
        return;
    }
    const bool sendPalette = m_paletteRequired && m_palette && m_link.paletteProblem();
    if (auto problem = core::firstProblem({m_link.idleProblem(), m_link.portProblem(),
                                           m_paletteRequired && !sendPalette ? m_link.paletteProblem() : std::nullopt})) {
        emit problemOccurred(*problem);
        return done();
    }
    const std::optional<TextFields> read = m_readFields();
    if (!read)
        return done();
    const TextFields& f = *read;
    auto refuse = [this](const QString& text) {
        emit problemOccurred(core::Problem{core::ProblemKind::Input, text, {}});
        done();
    };
    // A negative value does not fit its field: it is outside the display or
    // the spacing's range just as a value above the bound is.
    if (f.x < 0 || f.y < 0 || f.x > m_link.screenSize().width() || f.y > m_link.screenSize().height())
        return refuse(tr("输入坐标超出显示区域！"));
    QByteArray gbk;
    const QString lacking = encodeGbk(f.text, &gbk);
    if (!lacking.isEmpty())
        return refuse(tr("字符“%1”不能用GBK编码表示，模组无法显示，请删去后再发送。").arg(lacking));
    if (gbk.size() > protocol::kMaxTextBytes)
        return refuse(tr("输入的字符过多！"));
    if (f.spacingH < 0 || f.spacingV < 0 || f.spacingH > 255 || f.spacingV > 255)
        return refuse(tr("字符间距超过有效值。"));

    if (sendPalette)
        m_palette->sendRemembered();
    const qint64 spacingEnd = m_link.sendCommandText(protocol::cmd::spacing(f.spacingH, f.spacingV).text);
    m_sending = true;
    // The pause is the module's, on the line: it starts once the spacing
    // command's last byte has gone out, not when the port's thread took it.
    // That is at once on an idle line; a port still busy with earlier
    // writes tells when, and the window goes on meanwhile.
    if (m_link.waitForWritten(spacingEnd, kSpacingWriteWaitMs)) {
        startPause(f, gbk);
        return;
    }
    m_written = m_link.whenWritten(spacingEnd, this, [this, f, gbk] {
        m_written = 0;
        startPause(f, gbk);
    });
}

void CharacterDisplay::startPause(const TextFields& f, const QByteArray& gbk)
{
    m_timer = m_link.clock().startTimer(this, kSpacingPauseMs, false, [this, f, gbk] {
        m_timer = 0;
        sendText(f, gbk);
    });
}

void CharacterDisplay::sendText(const TextFields& f, const QByteArray& gbk)
{
    // The window stays usable during the pause: a port closed or a download
    // started meanwhile gets no text command after its own.
    if (!m_link.isPortOpen() || m_link.isDownloadRunning())
        return done();
    const TextStyle style = m_readStyle();
    const int size = sizeCode(style.sizeIndex);
    if (!size) {
        emit problemOccurred(core::Problem{core::ProblemKind::Input, tr("请选择字符大小！"), {}});
        return done();
    }
    if (auto problem = m_link.sendBuilt(protocol::cmd::characters(f.x, f.y, size, textFlags(style.foreground, style.background),
                                           style.foreColor, style.backColor, gbk)))
        emit problemOccurred(*problem);
    done();
}

void CharacterDisplay::done()
{
    m_sending = false;
    if (m_heldClicks > 0) {
        --m_heldClicks;
        onSendText();
    }
}

}  // namespace app
