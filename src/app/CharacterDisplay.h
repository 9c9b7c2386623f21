// The lower group of the text page, "字符显示", without its widgets: "发送>>"
// sends the character spacing, then the text with its position, size, flags
// and the palette's colours at least 100 ms after the spacing has gone out.
//
// The pause runs through the clock, so the window stays responsive. A click
// that comes during the pause is held and handled once the first click's
// text command has gone out: the commands of two clicks never interleave
// (spacing, text, spacing, text).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include "core/Problem.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace comm {
class LinkController;
}

namespace app {

class Palette;

// The edits of the group, read when "发送>>" is handled.
struct TextFields {
    QString text;  // edit 1053
    int x = 0, y = 0;                   // "位置："
    int spacingH = 0, spacingV = 0;     // "横向：", "纵向："
};

// What the text command takes when it is built, after the pause: the size
// list, the two check boxes and the palette's colour texts.
struct TextStyle {
    int sizeIndex = 0;        // 0: the empty item
    bool foreground = false;  // "文本前景色显示"
    bool background = false;  // "文本背景色显示"
    QString foreColor;        // four hexadecimal digits, RGB565
    QString backColor;
};

// The GBK bytes of a text; line breaks become CR LF, as the module expects.
// Answers the first character GBK cannot encode (then `bytes` is not
// touched), or an empty string.
QString encodeGbk(const QString& text, QByteArray* bytes);

class CharacterDisplay : public QObject {
    Q_OBJECT
public:
    static constexpr int kSpacingPauseMs = 100;
    // How long the window waits for the spacing command to go out before it
    // lets the link tell it.
    static constexpr int kSpacingWriteWaitMs = 50;

    // Reads the edits; nullopt when an edit holds no integer (the page has
    // shown "请键入一个整数。" then, and nothing is sent).
    using FieldReader = std::function<std::optional<TextFields>()>;
    using StyleReader = std::function<TextStyle()>;

    CharacterDisplay(comm::LinkController& link, FieldReader fields, StyleReader style);
    ~CharacterDisplay() override;

    // "发送>>": a refusal is emitted as problemOccurred, also one found after
    // the pause.
    void onSendText();
    // Drawing with the palette the module was given before this tool ran
    // (panelctl without colours): no palette needs to be sent first.
    void setPaletteRequired(bool required) { m_paletteRequired = required; }
    // Text sent before the palette went out sends `palette` first, instead
    // of being refused (the window: its swatches show the remembered colours).
    void setPalette(Palette* palette) { m_palette = palette; }

signals:
    void problemOccurred(const core::Problem& problem);

public:

    // The items of the size list, in order: the empty item (null),
    // "12*12国标字符" ... (in the context "app::CharacterDisplay").
    static QList<const char*> sizeItems();
    // Size code of a list index; 0 for the empty item or no selection.
    static int sizeCode(int index);
    static int textFlags(bool foreground, bool background);

private:
    void startPause(const TextFields& fields, const QByteArray& gbk);
    void sendText(const TextFields& fields, const QByteArray& gbk);
    void done();

    comm::LinkController& m_link;
    bool m_paletteRequired = true;
    Palette* m_palette = nullptr;
    FieldReader m_readFields;
    StyleReader m_readStyle;
    bool m_sending = false;  // between the spacing and the text command
    int m_heldClicks = 0;
    int m_written = 0;  // the wait for the spacing command to go out
    int m_timer = 0;
};

}  // namespace app
