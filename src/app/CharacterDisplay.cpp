#include "app/CharacterDisplay.h"

#include "comm/LinkController.h"
#include "core/Clock.h"
#include "core/Prompts.h"
#include "protocol/Frames.h"

#include <QStringEncoder>

namespace app {

QString EncodeGbk(const QString& text, QByteArray* bytes)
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

CharacterDisplay::CharacterDisplay(comm::LinkController& link, QObject* page, FieldReader fields,
                                   StyleReader style)
    : link_(link), page_(page), readFields_(std::move(fields)), readStyle_(std::move(style))
{
}

CharacterDisplay::~CharacterDisplay()
{
    if (timer_)
        link_.Clock().StopTimer(timer_);
}

QStringList CharacterDisplay::SizeItems()
{
    return {QString(), QStringLiteral("12*12国标字符"), QStringLiteral("16*16国标字符"),
            QStringLiteral("24*24国标字符"), QStringLiteral("32*32国标字符")};
}

int CharacterDisplay::SizeCode(int index)
{
    static const int codes[] = {protocol::Size12, protocol::Size16, protocol::Size24, protocol::Size32};
    return index >= 1 && index <= 4 ? codes[index - 1] : 0;
}

int CharacterDisplay::TextFlags(bool foreground, bool background)
{
    return protocol::kTextFlagBase | (foreground ? protocol::kTextFlagFore : 0) | (background ? protocol::kTextFlagBack : 0);
}

void CharacterDisplay::OnSendText()
{
    if (sending_) {
        // As with a window that is busy for the pause: the click is handled after.
        ++heldClicks_;
        return;
    }
    if (!link_.CheckIdle(page_) || !link_.CheckPortOpen() || !link_.CheckPaletteSet())
        return Done();
    const std::optional<TextFields> read = readFields_();
    if (!read)
        return Done();
    const TextFields& f = *read;
    auto refuse = [this](const QString& text) {
        link_.Prompts().Message(core::BoxKind::Plain, page_, text);
        Done();
    };
    // A negative value does not fit its field: it is outside the display or
    // the spacing's range just as a value above the bound is.
    if (f.x < 0 || f.y < 0 || f.x > link_.m_nScreenWidth || f.y > link_.m_nScreenHeight)
        return refuse(QStringLiteral("输入坐标超出显示区域！"));
    QByteArray gbk;
    const QString lacking = EncodeGbk(f.text, &gbk);
    if (!lacking.isEmpty())
        return refuse(QStringLiteral("字符“%1”不能用GBK编码表示，模组无法显示，请删去后再发送。").arg(lacking));
    if (gbk.size() > protocol::kMaxTextBytes)
        return refuse(QStringLiteral("输入的字符过多！"));
    if (f.spacingH < 0 || f.spacingV < 0 || f.spacingH > 255 || f.spacingV > 255)
        return refuse(QStringLiteral("字符间距超过有效值。"));

    link_.SendCommandText(protocol::cmd::Spacing(f.spacingH, f.spacingV).text);
    sending_ = true;
    timer_ = link_.Clock().StartTimer(this, kSpacingPauseMs, false, [this, f, gbk] {
        timer_ = 0;
        SendText(f, gbk);
    });
}

void CharacterDisplay::SendText(const TextFields& f, const QByteArray& gbk)
{
    // The window stays usable during the pause: a port closed or a download
    // started meanwhile gets no text command after its own.
    if (!link_.m_bPortOpen || link_.m_bDownloadRunning)
        return Done();
    const TextStyle style = readStyle_();
    const int size = SizeCode(style.sizeIndex);
    if (!size) {
        link_.Prompts().Message(core::BoxKind::Plain, page_, QStringLiteral("请选择字符大小！"));
        return Done();
    }
    link_.SendBuilt(protocol::cmd::Characters(f.x, f.y, size, TextFlags(style.foreground, style.background),
                                           style.foreColor, style.backColor, gbk));
    Done();
}

void CharacterDisplay::Done()
{
    sending_ = false;
    if (heldClicks_ > 0) {
        --heldClicks_;
        OnSendText();
    }
}

}  // namespace app
