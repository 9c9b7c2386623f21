/*
 * Turns a stream of received bytes into drawing, Flash writes and reports. Bytes go to the command
 * reader, or to the open payload while a download runs; whole commands pass through execute(), and
 * frames on to executeFrame(). Reports gather in m_replies until the caller takes them. Time is
 * known only from the now passed in, so the caller has to run tick() when nextDeadline() falls
 * due, or a silent line leaves a download or a broken command pending.
 */
#include "engine/Module.h"

#include "protocol/CommandText.h"
#include "protocol/Frames.h"
#include "protocol/Reports.h"
#include "protocol/Rgb565.h"
#include "engine/LogCategories.h"
#include "engine/Text.h"

#include <QJsonArray>
#include <algorithm>
#include <cstring>

namespace engine {

using namespace protocol;

namespace {
// High byte first: 01 2C gives 300. The casts keep bytes from 80 up from being sign-extended. The
// length is not checked, so at + 1 must lie inside the array.
int u16(const QByteArray& a, int at)
{
    return (uint8_t(a[at]) << 8) | uint8_t(a[at + 1]);
}

// The constructor copies the data, so the result outlives the temporary list.
QByteArray bytes(std::initializer_list<uint8_t> b)
{
    return QByteArray(reinterpret_cast<const char*>(std::data(b)), int(b.size()));
}

// Handshake and touch reports carry this tail; download and erase reports go out as two bare
// bytes.
QByteArray withTail(QByteArray b)
{
    b.append(reinterpret_cast<const char*>(kFrameTail), 4);
    return b;
}
}  // namespace

// The Flash store is held by reference and must outlive the module.
Module::Module(const Model& model, int baud, FlashStore& flash, Log log)
    : m_model(model), m_baud(baud), m_flash(flash), m_log(std::move(log)), m_screen(model.width, model.height)
{
}

// The last error stays until another problem replaces it; a later success does not clear it.
void Module::problem(const QString& text)
{
    m_lastError = text;
    note(text);
}

// An empty Log is allowed; calling an empty std::function would throw.
void Module::note(const QString& text)
{
    if (m_log)
        m_log(text);
}

// ---- receiving ----

void Module::receive(const QByteArray& bytes, int64_t now)
{
    tick(now);  // a gap before these bytes may have ended a download or a command
    if (bytes.isEmpty())
        return;
    // Set after tick(), which measures the gap from the previous byte. Set before it, the gap
    // would read as zero and a stale command would run on into these bytes.
    m_lastByte = now;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    process(p, p + bytes.size(), now);
}

// One chunk may hold commands, download bytes and commands again, so the payload state is looked
// at afresh in each round. Called with null pointers, it works through what the reader already
// holds.
void Module::process(const uint8_t* p, const uint8_t* end, int64_t now)
{
    for (;;) {
        if (m_payload.kind != Payload::None) {
            // Bytes the reader took in behind the download command belong to the payload, and they
            // come before those at p.
            const QByteArray held = m_reader.takeHeld();
            if (!held.isEmpty()) {
                const qint64 k = feedPayload(reinterpret_cast<const uint8_t*>(held.constData()), held.size(), now);
                // The download may end inside the held bytes; the rest goes back to the reader as
                // the start of the next command.
                if (k < held.size())
                    m_reader.putBack(held.mid(int(k)));
                continue;
            }
            if (p == end)
                break;
            // Fewer bytes may be taken than offered, such as just a picture's header, so the loop
            // comes round again for the rest.
            p += feedPayload(p, end - p, now);
            continue;
        }
        Command c;
        if (!m_reader.next(p, end, &c))
            break;
        execute(c, now);
    }
}

void Module::tick(int64_t now)
{
    if (m_payload.kind == Payload::None) {
        Command c;
        // Giving up one command can leave another incomplete one behind it, hence the loop. The
        // payload state is tested again because an executed command may have opened a download.
        while (m_payload.kind == Payload::None && m_reader.busy() && now - m_lastByte >= kCommandGap &&
               m_reader.abandon(&c)) {
            execute(c, now);
            process(nullptr, nullptr, now);  // what followed its head may hold whole commands
        }
        return;
    }
    // Until the first byte arrives the wait runs from the command itself, since lastByte is not
    // set yet.
    if (m_payload.received == 0) {
        if (now - m_payload.started >= kFirstByteWait)
            abandonPayload(QStringLiteral("%1: no data came").arg(m_payload.what));
        return;
    }
    // From here silence is counted from the last payload byte: 5 s for a font, 2 s for a picture.
    // A discarded download then ends without a message, as its refusal was already logged.
    if (now - m_payload.lastByte < m_payload.gap)
        return;
    if (m_payload.kind == Payload::Font)
        finishPayload(now);  // a library shorter than its size: what came is stored
    else if (m_payload.kind == Payload::Picture)
        abandonPayload(QStringLiteral("%1: cut short after %2 of %3 bytes")
                           .arg(m_payload.what).arg(m_payload.received).arg(m_payload.expected));
    else
        m_payload = Payload();
}

// Mirrors the cases of tick() and must change along with it, or the caller wakes too late or for
// nothing. The time returned may already have passed.
int64_t Module::nextDeadline() const
{
    if (m_payload.kind == Payload::None)
        return m_reader.busy() ? m_lastByte + kCommandGap : INT64_MAX;
    if (m_payload.received == 0)
        return m_payload.started + kFirstByteWait;
    return m_payload.lastByte + m_payload.gap;
}

// The swap empties the queue, so each reply is handed out once. notBefore is not waited for here;
// holding a reply back until then is left to the caller.
std::vector<Reply> Module::takeReplies()
{
    std::vector<Reply> r;
    r.swap(m_replies);
    return r;
}

// Resets every field first, so slot, font and expected must be set after this call. With expected
// left at -1 the payload has no known end and only a gap can close it.
void Module::startPayload(Payload::Kind kind, int64_t now, const QString& what)
{
    m_payload = Payload();
    m_payload.kind = kind;
    m_payload.gap = kind == Payload::Picture ? kPictureGap : kFontGap;  // a refused picture keeps its gap
    m_payload.started = now;
    m_payload.what = what;
}

// Takes as many of the n bytes as belong to the download and returns that count; the caller keeps
// the rest. d refers to m_payload, which finishPayload() resets, so d must not be used after that
// call.
qint64 Module::feedPayload(const uint8_t* p, qint64 n, int64_t now)
{
    Payload& d = m_payload;
    qint64 take = d.expected < 0 ? n : std::min(n, d.expected - d.received);
    // With 3 header bytes in and 10 offered, only 1 is taken, so that the header is complete at
    // exactly 4 and gets parsed.
    if (d.kind == Payload::Picture && d.received < 4)
        take = std::min(take, 4 - d.received);  // the header decides the length
    // Discarded bytes are counted but not kept.
    if (d.kind != Payload::Discard)
        d.data.append(reinterpret_cast<const char*>(p), int(take));
    d.received += take;
    d.lastByte = now;
    if (d.kind == Payload::Picture && d.received == 4) {
        int w = 0, h = 0;
        FlashStore::parsePictureHeader(d.data, &w, &h);
        // Four header bytes and two per pixel: 320 × 240 makes 153604. 2LL carries the product out
        // in 64 bits.
        const qint64 total = 4 + 2LL * w * h;
        d.expected = total;
        if (w > m_model.width || h > m_model.height) {
            problem(QStringLiteral("%1: %2 × %3 is larger than the screen; refused").arg(d.what).arg(w).arg(h));
            // The expected length stays set, so the refused pixels are still counted off and
            // skipped instead of being read as commands. No report follows.
            d.kind = Payload::Discard;
            d.data.clear();
        } else if (!m_flash.pictureFits(d.slot, total)) {
            problem(QStringLiteral("%1: the picture area is full; refused").arg(d.what));
            d.kind = Payload::Discard;
            d.data.clear();
        } else {
            // Reserved only after both checks, so a header with huge sides cannot claim the
            // memory.
            d.data.reserve(int(total));
        }
    }
    // An accepted header with a zero side gives a total of 4, so that picture ends here with its
    // header alone.
    if (d.expected >= 0 && d.received >= d.expected)
        finishPayload(now);
    return take;
}

// Empties m_payload before storing, so every way out leaves the module ready for commands. If the
// store fails, the error is logged and no report is sent. A discarded payload passes through both
// branches untouched.
void Module::finishPayload(int64_t now)
{
    Payload d = std::move(m_payload);
    m_payload = Payload();
    QString error;
    if (d.kind == Payload::Picture) {
        int w = 0, h = 0;
        FlashStore::parsePictureHeader(d.data, &w, &h);
        if (!m_flash.storePicture(d.slot, d.data, &error))
            return problem(error);
        // A picture exactly as large as the screen is answered with a different code from a
        // smaller one.
        const bool full = w == m_model.width && h == m_model.height;
        sendReport(bytes({kDownloadHead, full ? kPictureStored.second : kPictureStoredB.second}), now);
    } else if (d.kind == Payload::Font) {
        // A short library sets the last error, yet is still stored and answered like a whole one.
        if (d.data.size() < d.font->fileBytes)
            problem(QStringLiteral("%1: %2 of %3 bytes came; stored as it is")
                        .arg(d.what).arg(d.data.size()).arg(d.font->fileBytes));
        if (!m_flash.storeFont(*d.font, d.data, &error))
            return problem(error);
        sendReport(bytes({kDownloadHead, kFontStored.second}), now);
        changed();
    }
}

// Stores nothing and sends no report. The text in why has to be built before the call, because the
// payload's fields are lost here.
void Module::abandonPayload(const QString& why)
{
    m_payload = Payload();
    problem(why);
}

// ---- commands ----

void Module::execute(const Command& c, int64_t now)
{
    if (c.kind == Command::Dropped)
        qCDebug(lcModule).noquote() << "dropped:" << c.why;
    else if (c.kind == Command::Ack)
        qCDebug(lcModule) << "acknowledgement";
    else
        qCDebug(lcModule).noquote() << (c.kind == Command::Download ? "download" : "frame")
                                    << (protocol::byteToHex(c.op) + QLatin1Char(' ') + protocol::bytesForTrace(c.args)).trimmed();
    switch (c.kind) {
    case Command::Ack:
        if (m_awaitingAck.empty()) {  // a tail with no report waiting: the rest of a broken frame, or noise
            ++m_strayTails;
            return;
        }
        ++m_acksReceived;
        {
            // An acknowledgement names no report, so it is credited to the oldest one waiting.
            // With reports 1 and 2 waiting, the first tail marks 1, whichever was meant.
            const uint64_t seq = m_awaitingAck.front();
            m_awaitingAck.pop_front();
            for (SentReport& r : m_recentFlashReports)
                if (r.seq == seq)
                    r.acked = true;
        }
        return;
    case Command::Dropped:
        ++m_framesDropped;
        return problem(QStringLiteral("dropped (%1)").arg(c.why));
    case Command::Download:
        // Counted when the command arrives; a payload refused or cut short later does not move it
        // to the dropped count.
        ++m_framesExecuted;
        if (c.op == DlFont) {
            const uint8_t code = uint8_t(c.args[0]);
            const imaging::FontSpec* spec = imaging::fontForCode(code);
            const QString what = QStringLiteral("font download %1").arg(protocol::byteToHex(code));
            if (!spec) {
                problem(QStringLiteral("%1: unknown font code; its bytes are skipped").arg(what));
                // Without a font spec the length is unknown, so everything that arrives is
                // swallowed until the line has been quiet for the font gap.
                startPayload(Payload::Discard, now, what);
                return;
            }
            startPayload(Payload::Font, now, what);
            m_payload.font = spec;
            m_payload.expected = spec->fileBytes;
        } else if (c.op == DlPicture) {
            startPayload(Payload::Picture, now, QStringLiteral("picture download to slot %1").arg(u16(c.args, 0)));
            // Set after startPayload(), which would reset it.
            m_payload.slot = u16(c.args, 0);
        } else {  // erase
            QString error;
            if (uint8_t(c.args[0]) == kEraseFontArea) {
                if (!m_flash.eraseFonts(&error))
                    problem(error);
                sendReport(bytes({kDownloadHead, kFontAreaErased.second}), now);
            } else {
                if (!m_flash.erasePictures(&error))
                    problem(error);
                sendReport(bytes({kDownloadHead, kPictureAreaErased.second}), now);
            }
            changed();
        }
        return;
    case Command::Frame:
        executeFrame(c.op, c.args, now);
        return;
    }
}

// Reads arguments at fixed offsets without checking their length, so the array must already hold
// what the operation needs. A refused frame returns early, leaving screen and settings as they
// were; one that breaks out of the switch is counted and bumps the generation.
void Module::executeFrame(uint8_t op, const QByteArray& a, int64_t now)
{
    auto refuse = [&](const QString& why) {
        ++m_framesDropped;
        problem(QStringLiteral("AA %1 %2: %3").arg(protocol::byteToHex(op), protocol::bytesToSpacedHex(a.left(16)), why));
    };
    const int n = int(a.size());
    switch (op) {
    case OpHandshake:
        sendReport(withTail(bytes({kHandshakeOk.first, kHandshakeOk.second})), now);
        break;
    case OpPalette:
        m_fore = uint16_t(u16(a, 0));
        m_back = uint16_t(u16(a, 2));
        break;
    case OpSpacing:
        m_spacingH = uint8_t(a[0]);
        m_spacingV = uint8_t(a[1]);
        break;
    case OpPointBack:
    case OpPointFore:
        // Four bytes a point: 12 bytes plot three.
        for (int i = 0; i < n; i += 4)
            m_screen.plot(u16(a, i), u16(a, i + 2), colour(op == OpPointFore));
        break;
    case OpClear:
        m_screen.fill(m_back);
        break;
    case OpLineFore:
    case OpLineBack:
        // Each segment starts where the last one ended: 12 bytes are three points and give two
        // segments, at i = 0 and 4. A single point draws nothing.
        for (int i = 0; i + 4 < n; i += 4)
            m_screen.line(u16(a, i), u16(a, i + 2), u16(a, i + 4), u16(a, i + 6), colour(op == OpLineFore));
        break;
    case OpCircle:
        if (uint8_t(a[0]) > 1)
            return refuse(QStringLiteral("colour byte is neither 00 nor 01"));
        m_screen.circle(u16(a, 1), u16(a, 3), uint8_t(a[5]), colour(a[0] == 1));
        break;
    case OpRectOutlineFore:
    case OpRectOutlineBack:
    case OpRectFillFore:
    case OpRectFillBack:
        // Eight bytes a rectangle, so 16 bytes draw two.
        for (int i = 0; i < n; i += 8) {
            const bool fore = op == OpRectOutlineFore || op == OpRectFillFore;
            const int l = u16(a, i), t = u16(a, i + 2), r = u16(a, i + 4), b = u16(a, i + 6);
            if (op == OpRectFillFore || op == OpRectFillBack)
                m_screen.fillRect(l, t, r, b, colour(fore));
            else
                m_screen.outlineRect(l, t, r, b, colour(fore));
        }
        break;
    case OpBacklightOff:
    case OpBacklightOn:
        m_backlight = op == OpBacklightOn;
        break;
    case OpShowPicture:
    case OpCropPicture: {
        // Showing a picture accepts its slot in one byte or two; cropping always uses two.
        const int slot = op == OpCropPicture ? u16(a, 0) : (n == 1 ? uint8_t(a[0]) : u16(a, 0));
        const std::optional<Picture> pic = m_flash.loadPicture(slot);
        if (!pic)
            return refuse(QStringLiteral("no picture in slot %1").arg(slot));
        // The whole picture goes to the top left corner. A crop gives the four edges of its area,
        // inclusive, and then the screen position for its top left corner.
        if (op == OpShowPicture)
            m_screen.blit(pic->pixels(), pic->width, pic->height, 0, 0, pic->width - 1, pic->height - 1, 0, 0);
        else
            m_screen.blit(pic->pixels(), pic->width, pic->height, u16(a, 2), u16(a, 4), u16(a, 6), u16(a, 8),
                         u16(a, 10), u16(a, 12));
        break;
    }
    case OpBuzzer:
        // An argument of 5 sounds for 50 ms from now. A new command replaces the time left, so 0
        // silences the buzzer at once, though it still counts as a beep. Nothing runs when the
        // time is up; status() and state() compare it with now.
        m_buzzUntil = now + uint8_t(a[0]) * 10 * kMs;  // the argument counts 10 ms steps
        ++m_beeps;
        break;
    case OpCharacters: {
        TextStyle st;
        st.x = u16(a, 0);
        st.y = u16(a, 2);
        st.font = imaging::fontForSizeCode(uint8_t(a[4]));
        if (!st.font)
            return refuse(QStringLiteral("unknown size code"));
        st.flags = uint8_t(a[5]);
        // Text brings its own colours and leaves the palette alone; only the spacing comes from an
        // earlier command.
        st.fore = uint16_t(u16(a, 7));
        st.back = uint16_t(u16(a, 9));
        st.spacingH = m_spacingH;
        st.spacingV = m_spacingV;
        drawText(m_screen, st, a.mid(11), m_flash.font(st.font->fontCode), m_flash.font(FontAscii8));
        break;
    }
    case OpBaudRate: {
        const int baud = baudForCode(uint8_t(a[5]));
        // The rate code must stand between two zero bytes behind the guard, so a damaged frame
        // leaves the rate unchanged.
        if (std::memcmp(a.constData(), kGuard4, 4) != 0 || a[4] != 0 || a[6] != 0)
            return refuse(QStringLiteral("guard or layout wrong"));
        // A rate of 0 stands for an unknown code.
        if (!baud || baud > m_model.maxBaud)
            return refuse(QStringLiteral("no such rate code"));
        m_baud = baud;  // from the next byte on
        qCDebug(lcModule) << "rate now" << baud;
        break;
    }
    case OpTouch:
        // The four-byte guard starts calibration, and starts it over at the first target if one is
        // running. The three-byte guard needs a valid on or off byte after it.
        if (std::memcmp(a.constData(), kGuard4, 4) == 0) {
            m_calibrationTarget = 1;
        } else if (std::memcmp(a.constData(), kGuard3, 3) == 0 &&
                   (uint8_t(a[3]) == kTouchOn || uint8_t(a[3]) == kTouchOff)) {
            m_touchOn = uint8_t(a[3]) == kTouchOn;
        } else {
            return refuse(QStringLiteral("guard wrong"));
        }
        break;
    default:
        return refuse(QStringLiteral("unknown operation"));
    }
    ++m_framesExecuted;
    changed();
}

// ---- replies and faults ----

void Module::sendReport(const QByteArray& bytes, int64_t now)
{
    // Mute is tested before the one-shot drop, so a muted report does not use the drop up. Reports
    // stopped by either are not counted, garbled or entered as awaiting acknowledgement.
    if (m_mute) {
        note(QStringLiteral("muted: %1 not sent").arg(protocol::bytesToSpacedHex(bytes)));
        return;
    }
    if (m_dropNext) {
        m_dropNext = false;
        note(QStringLiteral("fault: %1 dropped").arg(protocol::bytesToSpacedHex(bytes)));
        return;
    }
    QByteArray out = bytes;
    // The count is in bytes and runs on across reports: with 3 left and two-byte reports, the
    // first is spoilt whole and the second in its first byte.
    for (int i = 0; i < out.size() && m_garbleLeft > 0; ++i, --m_garbleLeft)
        out[i] = char(uint8_t(out[i]) ^ 0x80);  // the top bit flipped, as a noise burst would
    qCDebug(lcModule).noquote() << "report" << protocol::bytesToSpacedHex(out);
    // The delay is fixed at this moment; changing it later does not move replies already queued.
    m_replies.push_back({out, now + m_delayMs * kMs});
    ++m_reportsSent;
    // Looks at the bytes before garbling, since a flipped head would hide a Flash report that
    // still awaits its acknowledgement.
    if (uint8_t(bytes[0]) == kDownloadHead) {
        const uint64_t seq = ++m_reportSeq;
        m_awaitingAck.push_back(seq);
        // Both lists grow together and keep the newest 16, so a report still waiting is also in
        // the recent list when its acknowledgement comes.
        if (m_awaitingAck.size() > size_t(kRecentReports))
            m_awaitingAck.pop_front();
        m_recentFlashReports.push_back({seq, protocol::bytesToSpacedHex(out), false});
        if (m_recentFlashReports.size() > size_t(kRecentReports))
            m_recentFlashReports.pop_front();
    }
}

bool Module::touch(int x, int y, int64_t now, QString* note)
{
    if (x < 0 || y < 0 || x >= m_model.width || y >= m_model.height) {
        *note = QStringLiteral("%1,%2 is outside the screen").arg(x).arg(y);
        return false;
    }
    // Calibration comes before the on/off test, so taps count even with the panel off. Where the
    // tap lands is not compared with the target.
    if (m_calibrationTarget > 0) {
        if (m_calibrationTarget < kCalibrationTargets) {
            *note = QStringLiteral("calibration target %1 of %2 taken").arg(m_calibrationTarget++).arg(kCalibrationTargets);
        } else {
            // The last target ends calibration and sends one report; the earlier taps send
            // nothing.
            m_calibrationTarget = 0;
            sendReport(withTail(bytes({kCalibrationDone.first, kCalibrationDone.second})), now);
            *note = QStringLiteral("calibration done");
        }
        changed();
        return true;
    }
    if (!m_touchOn) {
        *note = QStringLiteral("touch panel off: nothing sent");
        return true;
    }
    // Coordinates go high byte first: x = 300 is sent as 01 2C.
    sendReport(withTail(bytes({kTouchPressed.first, kTouchPressed.second, uint8_t(x >> 8), uint8_t(x), uint8_t(y >> 8),
                           uint8_t(y)})),
           now);
    *note = QStringLiteral("touch %1,%2 sent").arg(x).arg(y);
    return true;
}

bool Module::fault(const QStringList& args, QString* note)
{
    const QString name = args.value(0);
    bool ok = true;
    // value() yields an empty string past the end of the list, so a missing argument is harmless;
    // ok turns false and only the faults that need a number look at it.
    const int value = args.value(1).toInt(&ok);
    if (name == QLatin1String("drop-next-report") && args.size() == 1) {
        m_dropNext = true;
    } else if (name == QLatin1String("mute") && args.size() <= 2 &&
               (args.size() == 1 || args[1] == QLatin1String("on") || args[1] == QLatin1String("off"))) {
        m_mute = args.size() == 1 || args[1] == QLatin1String("on");
    } else if (name == QLatin1String("garble-next") && args.size() == 2 && ok && value >= 0) {
        m_garbleLeft = value;
    } else if (name == QLatin1String("delay-reports") && args.size() == 2 && ok && value >= 0 && value <= 600000) {
        m_delayMs = value;
    } else if (name == QLatin1String("clear") && args.size() == 1) {
        // Replies already queued keep their bytes and their delay.
        m_mute = m_dropNext = false;
        m_garbleLeft = m_delayMs = 0;
    } else {
        *note = QStringLiteral("unknown fault '%1' (drop-next-report, mute [on|off], garble-next N, "
                               "delay-reports MS, unplug [MS], clear)")
                    .arg(args.join(QLatin1Char(' ')));
        return false;
    }
    *note = args.join(QLatin1Char(' '));
    return true;
}

// ---- what is seen ----

QImage Module::shown() const
{
    QImage img = m_screen.toImage();
    if (!m_backlight) {
        // Works row by row through scanLine(), because QImage may pad its rows. Each colour byte
        // is quartered: 255 becomes 63.
        for (int y = 0; y < img.height(); ++y) {
            uchar* line = img.scanLine(y);
            for (int i = 0; i < img.width() * 3; ++i)
                line[i] = uchar(line[i] / 4);
        }
    }
    if (m_calibrationTarget > 0) {
        // A cross where the module asks for the next tap.
        const int w = m_model.width, h = m_model.height;
        // Drawn after the dimming, so the cross stays white with the backlight off. On 800 × 480
        // the targets are (80, 48), (720, 240) and (400, 432). The index holds because the target
        // stays within 1 to 3 while calibrating.
        const int tx[kCalibrationTargets] = {w / 10, w * 9 / 10, w / 2};
        const int ty[kCalibrationTargets] = {h / 10, h / 2, h * 9 / 10};
        const int cx = tx[m_calibrationTarget - 1], cy = ty[m_calibrationTarget - 1];
        for (int d = -8; d <= 8; ++d) {
            img.setPixel(cx + d, cy, qRgb(255, 255, 255));
            img.setPixel(cx, cy + d, qRgb(255, 255, 255));
        }
    }
    return img;
}

// The values must follow the field order of Status, as they are matched by position.
Module::Status Module::status(int64_t now) const
{
    return {m_backlight, now < m_buzzUntil, m_touchOn, m_calibrationTarget > 0, m_calibrationTarget};
}

QJsonObject Module::state(int64_t now) const
{
    auto four = [](uint16_t v) { return fourDigitText(v); };
    QJsonArray pictures;
    for (int slot : m_flash.pictureSlots())
        pictures.append(slot);
    QJsonArray fonts;
    for (uint8_t code : m_flash.fontCodes())
        fonts.append(protocol::byteToHex(code));
    // Oldest first, with the bytes as they went out, garbling included.
    QJsonArray recent;
    for (const SentReport& r : m_recentFlashReports)
        recent.append(QJsonObject{{QStringLiteral("report"), r.bytes}, {QStringLiteral("acked"), r.acked}});
    // The 64-bit counters pass through double, which is exact up to 2^53.
    return QJsonObject{
        {QStringLiteral("model"), QLatin1String(m_model.name)},
        {QStringLiteral("width"), m_model.width},
        {QStringLiteral("height"), m_model.height},
        {QStringLiteral("baud"), m_baud},
        {QStringLiteral("backlight"), m_backlight},
        {QStringLiteral("buzzer"), now < m_buzzUntil},
        {QStringLiteral("beeps"), double(m_beeps)},
        {QStringLiteral("palette"), QJsonObject{{QStringLiteral("fore"), four(m_fore)}, {QStringLiteral("back"), four(m_back)}}},
        {QStringLiteral("touch"), m_touchOn},
        {QStringLiteral("calibrating"), m_calibrationTarget > 0},
        {QStringLiteral("spacing"), QJsonObject{{QStringLiteral("h"), m_spacingH}, {QStringLiteral("v"), m_spacingV}}},
        {QStringLiteral("pictures"), pictures},
        {QStringLiteral("fonts"), fonts},
        {QStringLiteral("reportsSent"), double(m_reportsSent)},
        {QStringLiteral("acksReceived"), double(m_acksReceived)},
        {QStringLiteral("strayTails"), double(m_strayTails)},
        {QStringLiteral("unacknowledged"), int(m_awaitingAck.size())},
        {QStringLiteral("flashReports"), recent},
        {QStringLiteral("framesExecuted"), double(m_framesExecuted)},
        {QStringLiteral("framesDropped"), double(m_framesDropped)},
        {QStringLiteral("bytesSkipped"), double(m_reader.skippedBytes())},
        {QStringLiteral("receiving"), m_payload.kind != Payload::None ? QStringLiteral("download")
                                      : m_reader.busy()              ? QStringLiteral("command")
                                                                    : QStringLiteral("idle")},
        {QStringLiteral("faults"), QJsonObject{{QStringLiteral("mute"), m_mute},
                                               {QStringLiteral("dropNextReport"), m_dropNext},
                                               {QStringLiteral("garbleNext"), m_garbleLeft},
                                               {QStringLiteral("delayReportsMs"), m_delayMs}}},
        {QStringLiteral("lastError"), m_lastError},
    };
}

}  // namespace engine
